#include "tests/support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QtTest>

#include <QElapsedTimer>

#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace TestUtil {

bool processRunning(qint64 pid) {
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0;
#endif
}

void killProcess(qint64 pid) {
#ifdef Q_OS_WIN
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
#else
    ::kill(pid_t(pid), SIGKILL);
#endif
}

bool runningAsRoot() {
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

bool underWine() {
#ifdef Q_OS_WIN
    static const bool wine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
#else
    return false;
#endif
}

ProgramFolder::ProgramFolder() {
    QVERIFY2(m_dir.isValid(), "cannot create a temporary folder");
}

QString ProgramFolder::file(const QString &relative) const {
    return QDir(m_dir.path()).filePath(relative);
}

void ProgramFolder::write(const QString &relative, const QByteArray &bytes) const {
    writeFile(file(relative), bytes);
}

QByteArray ProgramFolder::read(const QString &relative) const {
    return readFile(file(relative));
}

QString ProgramFolder::configFolder(const QString &name) const {
    const QString dir = file(QStringLiteral("PROJECTS/") + name);
    QDir().mkpath(dir + QStringLiteral("/bin"));
    return dir;
}

CurrentConfiguration::CurrentConfiguration(const QString &name,
                                           const std::function<void(const ProgramFolder &)> &prepare) {
    if (prepare)
        prepare(folder);
    ctx.startUp(folder.path());
    QDir().mkpath(folder.file(QStringLiteral("PROJECTS/") + name));
    ctx.paths.setProject(name);
}

QByteArray validBankBin(int seed) {
    QByteArray image(3072, '\0');
    quint32 sum = 0;
    for (int i = 0; i < 3068; ++i) {
        image[i] = char((i * 13 + seed) & 0xFF);
        if (i >= 1024)
            sum += quint8(image[i]);
    }
    for (int i = 0; i < 4; ++i)
        image[3068 + i] = char((sum >> (8 * i)) & 0xFF);
    return image;
}

QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failTest(QStringLiteral("cannot write %1").arg(path));
    f.write(bytes);
}

void appendFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
        failTest(QStringLiteral("cannot write %1").arg(path));
}

QString builtFile(const QString &path) {
    const QString copy = qEnvironmentVariable("TALVEN_TEST_PROGRAM_DIR");
    const QString built = QDir::cleanPath(QStringLiteral(TALVEN_PROGRAM_DIR));
    const QString relative = QDir(built).relativeFilePath(path);
    if (copy.isEmpty() || relative.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(relative))
        return path;
    return QDir(copy).filePath(relative);
}

QString cliPath() {
    return builtFile(QStringLiteral(TALVEN_CLI));
}

RunResult runCli(const QStringList &arguments) {
    return runCli(arguments, QByteArray());
}

RunResult runCli(const QStringList &arguments, const QByteArray &input) {
    return runProgram(cliPath(), arguments, input);
}

namespace {

RunResult runWithin(int msecs, const QString &program, const QStringList &arguments, const QByteArray &input,
                    const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    RunResult result;
    if (!process.waitForFinished(msecs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

RunResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input,
                     const QProcessEnvironment &environment) {
    return runWithin(60000, program, arguments, input, environment);
}

RunResult runCliWithin(int msecs, const QStringList &arguments, const QByteArray &input) {
    return runWithin(msecs, cliPath(), arguments, input, QProcessEnvironment::systemEnvironment());
}

#ifdef Q_OS_UNIX
RunResult runCliOnTerminal(const QStringList &arguments) {
    // Everything the child needs is made before the fork: after it, only exec.
    QList<QByteArray> encoded{QFile::encodeName(cliPath())};
    for (const QString &argument : arguments)
        encoded << QFile::encodeName(argument);
    std::vector<char *> argv;
    for (QByteArray &a : encoded)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    RunResult result;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return result;
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    for (;;) {
        pollfd poll{terminal, POLLIN, 0};
        const int ready = ::poll(&poll, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && clock.elapsed() < 60000)
            continue;
        const ssize_t n = ready > 0 ? ::read(terminal, buffer, sizeof buffer) : -1;
        if (n <= 0)
            break; // EIO once the program has ended and closed its side, or the time is up
        result.out.append(buffer, n);
    }
    ::close(terminal);
    int status = 0;
    if (clock.elapsed() >= 60000)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
#endif

#ifdef Q_OS_UNIX
FileMask::FileMask(unsigned mask) : m_previous(::umask(mode_t(mask))) {}

FileMask::~FileMask() {
    ::umask(mode_t(m_previous));
}

FileSizeLimit::FileSizeLimit(quint64 bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previous = limit.rlim_cur;
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    if (m_set && getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = rlim_t(m_previous);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}
#endif

namespace {
std::function<void()> &beforeAbort() {
    static std::function<void()> function;
    return function;
}
} // namespace

void setBeforeTestAborts(std::function<void()> function) {
    beforeAbort() = std::move(function);
}

void failTest(const QString &message, const std::source_location &where) {
    const char *function = QTest::currentTestFunction();
    if (!function)
        qFatal("%s (%s:%u)", qPrintable(message), where.file_name(), unsigned(where.line()));
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
    if (beforeAbort())
        beforeAbort()();
    throw TestAborted{QByteArray(function)};
}

namespace {

// The test functions of `test` in the order QtTest runs them: its private slots without
// arguments, but for the set-up and clean-up slots and the data functions.
QByteArrayList testFunctions(const QObject &test) {
    QByteArrayList names;
    const QMetaObject *meta = test.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0 || name.endsWith("_data") || name == "initTestCase" ||
            name == "cleanupTestCase" || name == "init" || name == "cleanup")
            continue;
        names << name;
    }
    return names;
}

} // namespace

int exec(QObject &test, int argc, char **argv) {
    // The options as given; a test function named on the command line means that run alone.
    const QByteArrayList withValue{"-o",          "-maxwarnings", "-eventdelay",   "-keydelay",
                                   "-mousedelay", "-perfcounter", "-minimumvalue", "-minimumtotal",
                                   "-iterations", "-median",      "-repeat",       "-seed",
                                   "-platform"};
    QByteArrayList options;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!argument.startsWith('-')) {
            named = true;
            continue;
        }
        options << argument;
        if (withValue.contains(argument) && i + 1 < argc)
            options << QByteArray(argv[++i]);
    }
    const QByteArrayList functions = testFunctions(test);
    int failed = 0;
    QByteArrayList remaining;
    for (bool first = true; first || !remaining.isEmpty(); first = false) {
        QByteArrayList arguments{QByteArray(argv[0])};
        arguments += options;
        arguments += remaining;
        std::vector<char *> pointers;
        for (QByteArray &argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        try {
            return failed + (first ? QTest::qExec(&test, argc, argv)
                                   : QTest::qExec(&test, int(arguments.size()), pointers.data()));
        } catch (const TestAborted &aborted) {
            // QtTest has counted the function as failed and closed its run; the ones after it
            // still run, unless the run was for functions named on the command line.
            ++failed;
            const qsizetype at = functions.indexOf(aborted.function);
            if (named || at < 0)
                return failed;
            remaining = functions.mid(at + 1);
        }
    }
    return failed;
}

} // namespace TestUtil
