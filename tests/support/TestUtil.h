#pragma once

#include "session/AppContext.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <source_location>

class QObject;

// Helpers shared by the tests: a temporary program folder, file I/O, running the command-line tool.
namespace TestUtil {

// A fresh program folder (empty) that lives as long as the object.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    // The folder of configuration `name` in PROJECTS, made with its bin/ folder.
    QString configFolder(const QString &name = QStringLiteral("Plant")) const;

private:
    QTemporaryDir m_dir;
};

// A program folder, started up, whose configuration `name` exists and is current. `prepare` runs on
// the folder before the start-up reads it.
struct CurrentConfiguration {
    ProgramFolder folder;
    AppContext ctx;
    explicit CurrentConfiguration(const QString &name = QStringLiteral("Plant"),
                                  const std::function<void(const ProgramFolder &)> &prepare = {});
};

QByteArray readFile(const QString &path);
// A valid device image (3072 bytes; the 32-bit sum of bytes 1024 to 3067, low byte first, at 3068)
// whose bytes vary with `seed`.
QByteArray validBankBin(int seed = 5);
void writeFile(const QString &path, const QByteArray &bytes);
// Adds `bytes` at the end of the file `path` (made when missing): the word a test gives to the
// test child's "gated" run.
void appendFile(const QString &path, const QByteArray &bytes);

#ifdef Q_OS_UNIX
// While it lives, a file cannot grow past `bytes` (the write stops half-way, as on a full disk,
// with SIGXFSZ ignored); the limit before is restored at the end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(quint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    [[nodiscard]] bool isSet() const { return m_set; }

private:
    quint64 m_previous = 0;
    bool m_set = false;
};
#endif

#ifdef Q_OS_UNIX
// While it lives, the process's file mask is `mask` (programs started meanwhile inherit it); the
// mask before is restored at the end.
class FileMask {
public:
    explicit FileMask(unsigned mask);
    ~FileMask();
    FileMask(const FileMask &) = delete;
    FileMask &operator=(const FileMask &) = delete;

private:
    unsigned m_previous;
};
#endif

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
// `path`, a file in this build's program folder; when TALVEN_TEST_PROGRAM_DIR names a copy of
// that folder, the same file in the copy (the unprivileged run starts copies its user can reach).
QString builtFile(const QString &path);
// The command-line tool under test.
QString cliPath();
RunResult runCli(const QStringList &arguments);
// The same with `input` on the program's standard input.
RunResult runCli(const QStringList &arguments, const QByteArray &input);
// Any program, with `input` on its standard input and the given environment.
RunResult runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
// runCli() that gives up after `msecs`: a program still running then is killed and the result has
// exit code -1, so that a hang fails the test quickly instead of blocking it.
RunResult runCliWithin(int msecs, const QStringList &arguments, const QByteArray &input = {});

// Whether the process `pid` still runs; ends it at once.
[[nodiscard]] bool processRunning(qint64 pid);
void killProcess(qint64 pid);
// Root (or an administrator's rights): folder permissions do not stop its writes.
[[nodiscard]] bool runningAsRoot();

// True in a Windows build running under Wine (ntdll exports wine_get_version there): the few tests
// that need what Wine does not do skip with TALVEN_SKIP_UNDER_WINE, naming it.
[[nodiscard]] bool underWine();

#ifdef Q_OS_UNIX
// The command-line tool with a terminal (a pseudo-terminal) as its standard output and error, as
// at a console: `out` holds what the terminal got, line ends as CR LF.
RunResult runCliOnTerminal(const QStringList &arguments);
#endif

// A failure that ends the running test function at once, however deep the helper that finds it
// (a QVERIFY returns only from the function it is written in, and a null pointer handed back would
// crash the whole program): failTest() records the failure at the caller's place and throws this;
// exec() catches it and goes on with the next test function.
struct TestAborted {
    QByteArray function; // the test function it ended
};
// Fails the running test function with `message` and ends it; outside a test function (a child
// process, a benchmark) it ends the program, as there is no test to fail.
[[noreturn]] void failTest(const QString &message,
                           const std::source_location &where = std::source_location::current());
// What failTest() does before it ends the function: the window tests close the windows that run a
// modal loop of their own (TALVEN_TEST_MAIN), which the failure leaves.
void setBeforeTestAborts(std::function<void()> beforeAbort);
// QTest::qExec() for a test object whose helpers may call failTest(): after a test function ended
// that way, the functions after it still run (one more run of the remaining ones). Not zero when
// a test failed, as QTest::qExec() (a run ended by an aborted function counts as one failure).
int exec(QObject &test, int argc, char **argv);

} // namespace TestUtil

// Windows has no folder mode that stops writes and no links that the file functions follow
// (QFile::link makes a shortcut there): the tests of those skip on Windows, saying so.
#ifdef Q_OS_WIN
#define TALVEN_SKIP_ON_WINDOWS(reason) QSKIP("Windows: " reason)
#else
#define TALVEN_SKIP_ON_WINDOWS(reason)                                                                  \
    do {                                                                                               \
    } while (false)
#endif

#define TALVEN_SKIP_UNDER_WINE(limit)                                                                   \
    do {                                                                                               \
        if (TestUtil::underWine())                                                                     \
            QSKIP("Wine: " limit);                                                                     \
    } while (false)
