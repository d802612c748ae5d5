#include "tests/support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace TestUtil {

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
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

RunResult runCli(const QStringList &arguments) {
    return runCli(arguments, QByteArray());
}

RunResult runCli(const QStringList &arguments, const QByteArray &input) {
    return runProgram(QStringLiteral(TALVEN_CLI), arguments, input);
}

RunResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input,
                     const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    RunResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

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

} // namespace TestUtil
