// The relay that takes over a running program's output: it appends to the log after the header,
// stops the log at its bound while still reading everything (the program never blocks), and
// writes nothing through a link, a FIFO or a device in the log's place.
#include "tests/support/TestUtil.h"
#include "update/OutputRelay.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestOutputRelay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void logGetsHeaderThenOutput();
    void logStopsAtItsBound_data();
    void logStopsAtItsBound();
    void noLogThroughOtherFiles_data();
    void noLogThroughOtherFiles();
};

#ifdef Q_OS_UNIX
namespace {

// The two pipes of a program's output; the read ends go to the relay, the write ends stay here.
struct OutputPipes {
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    bool make() { return ::pipe(out) == 0 && ::pipe(err) == 0; }
    // Hands the read ends on: the relay closes them here.
    bool start(const QString &log, const QByteArray &header, QString *error) {
        const bool started = OutputRelay::start(out[0], err[0], log, header, error);
        out[0] = err[0] = -1;
        return started;
    }
    void closeWriters() {
        for (int *fd : {&out[1], &err[1]}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
    ~OutputPipes() {
        closeWriters();
        for (int fd : {out[0], err[0]})
            if (fd >= 0)
                ::close(fd);
    }
};

// Writes all of `bytes` to `fd` as a program would, but never waits more than `stallMs` for the
// pipe to take more: false when it did not (the reader stopped reading) or the pipe broke.
bool writeAll(int fd, const QByteArray &bytes, int stallMs = 60000) {
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd writable{fd, POLLOUT, 0};
        int ready = 0;
        do
            ready = ::poll(&writable, 1, stallMs);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0)
            return false;
    }
    return true;
}

// True once the relay has let go of `log` (it closes it as it ends). Where the system grants a
// read lease only while no process holds a file open for writing, that says it exactly; elsewhere
// the log having reached `expectedSize` has to do.
bool relayEnded(const QString &log, qint64 expectedSize) {
#if defined(F_SETLEASE)
    const int fd = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const int leased = ::fcntl(fd, F_SETLEASE, F_RDLCK);
    const int code = errno;
    if (leased == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    if (leased == 0)
        return true;
    if (code == EAGAIN)
        return false;
#endif
    return QFileInfo(log).size() >= expectedSize;
}

// Bytes that differ from place to place, so that a piece out of place shows.
QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + i / 4093) % 26);
    return bytes;
}

} // namespace
#endif

void TestOutputRelay::initTestCase() {
#ifdef Q_OS_UNIX
    // A relay that went away would end the test with SIGPIPE instead of a failed write.
    std::signal(SIGPIPE, SIG_IGN);
#else
    QSKIP("the output relay is Unix-only");
#endif
}

// The header, then what the program writes on either pipe, after what the log held before.
void TestOutputRelay::logGetsHeaderThenOutput() {
#ifdef Q_OS_UNIX
    TestUtil::ProgramFolder folder;
    const QString log = folder.file(QStringLiteral("updater.log"));
    folder.write(QStringLiteral("updater.log"), "earlier run\n");
    OutputPipes pipes;
    QVERIFY(pipes.make());
    QString error;
    QVERIFY2(pipes.start(log, "--- header\n", &error), qPrintable(error));
    QVERIFY(writeAll(pipes.out[1], "on standard output\n"));
    ::close(pipes.out[1]);
    pipes.out[1] = -1;
    QVERIFY(writeAll(pipes.err[1], "on standard error\n"));
    pipes.closeWriters();
    const QByteArray expected("earlier run\n--- header\non standard output\non standard error\n");
    QTRY_VERIFY_WITH_TIMEOUT(relayEnded(log, expected.size()), 60000);
    QCOMPARE(TestUtil::readFile(log), expected);
#endif
}

void TestOutputRelay::logStopsAtItsBound_data() {
    QTest::addColumn<int>("first"); // bytes written, and waited for in the log, before the rest
    QTest::newRow("in one go") << 0;
    // The relay's reads then no longer end on its buffer's boundaries.
    QTest::newRow("100 bytes first") << 100;
}

// Beyond MaxLogBytes of output the log grows no more, and the rest is still read: the program
// writes on without ever waiting for the relay.
void TestOutputRelay::logStopsAtItsBound() {
#ifdef Q_OS_UNIX
    QFETCH(int, first);
    TestUtil::ProgramFolder folder;
    const QString log = folder.file(QStringLiteral("updater.log"));
    const QByteArray header("--- header\n");
    OutputPipes pipes;
    QVERIFY(pipes.make());
    QString error;
    QVERIFY2(pipes.start(log, header, &error), qPrintable(error));
    const QByteArray output = pattern(OutputRelay::MaxLogBytes + 1024 * 1024 + 123);
    if (first > 0) {
        QVERIFY2(writeAll(pipes.out[1], output.left(first)), "the relay stopped reading");
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(log).size(), qint64(header.size() + first), 30000);
    }
    QVERIFY2(writeAll(pipes.out[1], output.mid(first)), "the relay stopped reading");
    QVERIFY2(writeAll(pipes.err[1], "after the bound\n"), "the relay stopped reading");
    pipes.closeWriters();
    const qint64 expectedSize = header.size() + OutputRelay::MaxLogBytes;
    QTRY_VERIFY_WITH_TIMEOUT(relayEnded(log, expectedSize), 60000);
    const QByteArray written = TestUtil::readFile(log);
    QCOMPARE(written.size(), expectedSize);
    QVERIFY(written.startsWith(header));
    QVERIFY(written.mid(header.size()) == output.left(OutputRelay::MaxLogBytes));
#endif
}

void TestOutputRelay::noLogThroughOtherFiles_data() {
    QTest::addColumn<QString>("kind");   // "link", "fifo" (with a reader), "lonely fifo", "device"
    QTest::addColumn<QString>("reason"); // after "<path> cannot be written: ", empty: the system's
    QTest::newRow("symbolic link to a file") << "link"
                                             << "";
    QTest::newRow("FIFO with a reader") << "fifo"
                                        << "not a regular file";
    QTest::newRow("FIFO without a reader") << "lonely fifo"
                                           << "";
    QTest::newRow("device") << "device"
                            << "not a regular file";
}

// A link, a FIFO or a device where the log would be: refused with the reason, nothing written
// through it, and the program's output still read and dropped.
void TestOutputRelay::noLogThroughOtherFiles() {
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TestUtil::ProgramFolder folder;
    QString log = folder.file(QStringLiteral("updater.log"));
    const QString target = folder.file(QStringLiteral("precious"));
    int fifoReader = -1;
    const auto closeReader = qScopeGuard([&fifoReader] {
        if (fifoReader >= 0)
            ::close(fifoReader);
    });
    if (kind == QLatin1String("link")) {
        folder.write(QStringLiteral("precious"), "kept\n");
        QVERIFY(QFile::link(target, log));
    } else if (kind == QLatin1String("device")) {
        log = QStringLiteral("/dev/null");
    } else {
        QVERIFY(::mkfifo(QFile::encodeName(log).constData(), 0600) == 0);
        if (kind == QLatin1String("fifo")) {
            fifoReader = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(fifoReader >= 0);
        }
    }
    OutputPipes pipes;
    QVERIFY(pipes.make());
    QString error;
    QVERIFY(!pipes.start(log, "--- header\n", &error));
    const QString prefix = log + QStringLiteral(" cannot be written: ");
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    if (!reason.isEmpty())
        QCOMPARE(error, prefix + reason);
    else
        QVERIFY2(error.size() > prefix.size(), qPrintable(error));

    if (fifoReader >= 0) {
        char byte = 0;
        QVERIFY2(::read(fifoReader, &byte, 1) <= 0, "the header was written into the FIFO");
    }

    // More than a pipe holds: written only when the relay reads it.
    QVERIFY2(writeAll(pipes.out[1], pattern(1024 * 1024)), "the relay does not read the output");
    QVERIFY2(writeAll(pipes.err[1], pattern(256 * 1024)), "the relay does not read the output");
    pipes.closeWriters();

    if (kind == QLatin1String("link")) {
        QVERIFY(QFileInfo(log).isSymLink());
        QCOMPARE(TestUtil::readFile(target), QByteArray("kept\n"));
    }
#endif
}

QTEST_GUILESS_MAIN(TestOutputRelay)
#include "tst_outputrelay.moc"
