#include "comm/CommSettings.h"
#include "config/ConfigLock.h"
#include "config/FileStamp.h"
#include "files/TemporaryFiles.h"
#include "settings/AppPaths.h"
#include "tests/support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

const LanguageTable &english() {
    return LanguageTable::english();
}

QString lockPath(const QString &dir) {
    return AppPaths::join(dir, ConfigLock::fileName());
}

// No writer holds the lock of `dir` (whether its file was kept or removed).
bool lockIsFree(const QString &dir) {
    ConfigLock probe(dir);
    return probe.lock(std::chrono::milliseconds(0), nullptr) == ConfigLock::Result::Locked;
}

// A temporary file's name of the atomic writers for `target` (a path or a name).
QString temporaryOf(const QString &target, const char *suffix) {
    return target + QLatin1String(TemporaryFiles::Marker) + QLatin1String(suffix);
}

#if defined(Q_OS_UNIX)
// Another program's hold on the lock file at `path` (made when missing): an open file of its own
// with an flock() on it, as a running writer has. -1 when it cannot be taken.
int holdLockFile(const QString &path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

} // namespace

// One writer per configuration, seen from the core: the folder's lock, the temporary files a
// killed writer leaves, and a window's save against the command line's at the same moment.
class TestConfigLock : public QObject {
    Q_OBJECT
private slots:
    void secondWriterWaitsThenNamesTheHolder();
    void lockFollowsTheFileInTheFolder_data();
    void lockFollowsTheFileInTheFolder();
    void keptLockFileNamesOnlyAHolder_data();
    void keptLockFileNamesOnlyAHolder();
    void staleTemporariesWithoutABinFolder();
    void keptLockFileWeMayOnlyReadIsTaken();
    void lockRemovesStaleTemporaries();
    void userBackupsOutliveEveryWriter_data();
    void userBackupsOutliveEveryWriter();
    void strangeLockFileIsRefused_data();
    void strangeLockFileIsRefused();
    void lockFileWeMayNotOpenIsRefused();
    void hugeLockFileIsReadInPart();
    void windowAgainstCommand();
};

// A second writer waits the time it is given, then says who holds the configuration; once the
// first lets go, it gets the lock.
void TestConfigLock::secondWriterWaitsThenNamesTheHolder() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    ConfigLock first(dir);
    QString error;
    QCOMPARE(first.lock(0ms, &error), ConfigLock::Result::Locked);

    ConfigLock second(dir);
    std::atomic<int> waits{0};
    second.setWaitingHook([&waits] { ++waits; });
    QCOMPARE(second.lock(300ms, &error), ConfigLock::Result::Busy);
    QCOMPARE(waits.load(), 1);
    QVERIFY2(error.contains(QLatin1String("waited 0.3 s")), qPrintable(error));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QVERIFY2(error.contains(QStringLiteral("PID ") + pid) && error.contains(QDir::toNativeSeparators(dir)),
             qPrintable(error));
    QVERIFY2(second.holder().startsWith(QCoreApplication::applicationName()), qPrintable(second.holder()));

    first.unlock();
    QCOMPARE(second.lock(0ms, &error), ConfigLock::Result::Locked);
    second.unlock();
    QVERIFY(lockIsFree(dir));

    // A writer that waits while the holder lets go (which removes the lock file) ends up holding
    // the file in the folder, where a third writer finds it, not the one removed.
    QCOMPARE(first.lock(0ms, &error), ConfigLock::Result::Locked);
    waits = 0;
    ConfigLock::Result afterWaiting = ConfigLock::Result::Failed;
    std::thread waiter([&] { afterWaiting = second.lock(30s, nullptr); });
    const auto joined = qScopeGuard([&] {
        first.unlock();
        if (waiter.joinable())
            waiter.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(waits.load() == 1, 30000);
    first.unlock();
    waiter.join();
    QCOMPARE(afterWaiting, ConfigLock::Result::Locked);
    QVERIFY(QFile::exists(AppPaths::join(dir, ConfigLock::fileName())));
    ConfigLock third(dir);
    QCOMPARE(third.lock(0ms, nullptr), ConfigLock::Result::Busy);
    second.unlock();
}

// A writer waiting on the lock file while its holder removes it (as a holder that lets go does)
// or replaces it wins the lock on the file then in the folder, never on the one gone: a third
// writer finds the configuration held.
void TestConfigLock::lockFollowsTheFileInTheFolder_data() {
    QTest::addColumn<bool>("replaced");
    QTest::newRow("removed") << false;
    QTest::newRow("replaced") << true;
}

void TestConfigLock::lockFollowsTheFileInTheFolder() {
#if !defined(Q_OS_UNIX)
    QSKIP("the holder here is an flock() of its own");
#else
    QFETCH(bool, replaced);
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = lockPath(dir);
    int held = holdLockFile(path);
    QVERIFY(held >= 0);
    ConfigLock waiter(dir);
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    waiter.setWaitingHook([&waiting] { waiting = true; });
    ConfigLock::Result result = ConfigLock::Result::Failed;
    std::thread attempt([&] {
        result = waiter.lock(30s, nullptr);
        done = true;
    });
    const auto joined = qScopeGuard([&] {
        if (held >= 0)
            ::close(held);
        attempt.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(waiting, 30000);
    if (replaced) {
        TestUtil::writeFile(path + QStringLiteral(".new"), "1\nanother writer\n");
        QCOMPARE(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                          QFile::encodeName(path).constData()),
                 0);
    } else {
        QCOMPARE(::unlink(QFile::encodeName(path).constData()), 0);
    }
    ::close(held);
    held = -1;
    QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
    QCOMPARE(result, ConfigLock::Result::Locked);
    QVERIFY(QFileInfo::exists(path));
    ConfigLock third(dir);
    QCOMPARE(third.lock(0ms, nullptr), ConfigLock::Result::Busy);
    QVERIFY2(third.holder().contains(QStringLiteral("PID %1").arg(QCoreApplication::applicationPid())),
             qPrintable(third.holder()));
#endif
}

// The lock file is kept when its holder lets go (or is killed): what it names is a holder only
// while someone has it locked, and not a process of this host that is gone (a new holder names
// itself just after winning the lock). Each row: the text in the file, whether it is held, and
// whether holder() names someone.
void TestConfigLock::keptLockFileNamesOnlyAHolder_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("named");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray me = QByteArray::number(QCoreApplication::applicationPid());
    QTest::newRow("held, by this process") << me + "\nwriter\n" + host + '\n' << true << true;
    QTest::newRow("held, a process of another host") << QByteArray("1\nwriter\nelsewhere\n") << true << true;
    QTest::newRow("held, named by a process gone")
        << QByteArray("GONE\nwriter\n" + host + '\n') << true << false;
    QTest::newRow("not held, by this process") << me + "\nwriter\n" + host + '\n' << false << false;
    QTest::newRow("not held, another host") << QByteArray("1\nwriter\nelsewhere\n") << false << false;
}

void TestConfigLock::keptLockFileNamesOnlyAHolder() {
#if !defined(Q_OS_UNIX)
    QSKIP("the holder here is an flock() of its own");
#else
    QFETCH(QByteArray, text);
    QFETCH(bool, held);
    QFETCH(bool, named);
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = lockPath(dir);
    if (text.startsWith("GONE")) {
        // A process that was, and is no more.
        QProcess gone;
        gone.start(TestUtil::cliPath(), {QStringLiteral("--version")});
        QVERIFY(gone.waitForStarted(30000));
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished(30000));
        text.replace("GONE", QByteArray::number(pid));
    }
    TestUtil::writeFile(path, text);
    int fd = held ? holdLockFile(path) : -1;
    const auto closed = qScopeGuard([&fd] {
        if (fd >= 0)
            ::close(fd);
    });
    QVERIFY(!held || fd >= 0);
    ConfigLock lock(dir);
    QVERIFY2(lock.holder().isEmpty() != named, qPrintable(lock.holder()));
    QString error;
    QCOMPARE(lock.lock(0ms, &error), held ? ConfigLock::Result::Busy : ConfigLock::Result::Locked);
    if (held)
        QCOMPARE(error.contains(QLatin1String("writer")), named);
    lock.unlock();

    // Our own lock, taken and let go: the file stays, names no one, and is taken again.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    const auto inodeOf = [](const QString &file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t inode = inodeOf(path);
    {
        ConfigLock first(dir);
        QCOMPARE(first.lock(0ms, nullptr), ConfigLock::Result::Locked);
        QVERIFY(ConfigLock(dir).holder().contains(
            QStringLiteral("PID %1").arg(QCoreApplication::applicationPid())));
    }
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(inodeOf(path), inode); // the same file, not made anew
    QCOMPARE(ConfigLock(dir).holder(), QString());
    QVERIFY(lockIsFree(dir));
#endif
}

// The kept lock file of a folder shared with another user may be one we may only read: flock()
// needs no right to write, so it is a lock all the same (run unprivileged: root may write any file).
void TestConfigLock::keptLockFileWeMayOnlyReadIsTaken() {
#if !defined(Q_OS_UNIX)
    QSKIP("the Unix file modes");
#else
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = lockPath(dir);
    QVERIFY(lockIsFree(dir)); // makes the kept file
    // No one else may write it, whatever the file mask.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    ConfigLock first(dir);
    QString error;
    QVERIFY2(first.lock(0ms, &error) == ConfigLock::Result::Locked, qPrintable(error));
    ConfigLock second(dir);
    QCOMPARE(second.lock(0ms, nullptr), ConfigLock::Result::Busy);
    first.unlock();
    QCOMPARE(second.lock(0ms, nullptr), ConfigLock::Result::Locked);
#endif
}

// A configuration without a bin folder: the temporary files of its own folder still go (its listing
// says there is no bin to look in).
void TestConfigLock::staleTemporariesWithoutABinFolder() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    QVERIFY(QDir(AppPaths::join(dir, QStringLiteral("bin"))).removeRecursively());
    const QString stale = AppPaths::join(dir, temporaryOf(QStringLiteral("ParGen.xml"), "q1W2e3"));
    TestUtil::writeFile(stale, "x");
    QVERIFY(lockIsFree(dir));
    QVERIFY(!QFile::exists(stale));
#if defined(Q_OS_UNIX)
    // A bin that is a link to a folder is looked in, as the writers write through it.
    const QString elsewhere = folder.file(QStringLiteral("images"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::link(elsewhere, AppPaths::join(dir, QStringLiteral("bin"))));
    const QString staleImage = AppPaths::join(elsewhere, temporaryOf(QStringLiteral("bank.bin"), "r4T5y6"));
    TestUtil::writeFile(staleImage, "x");
    QVERIFY(lockIsFree(dir));
    QVERIFY(!QFile::exists(staleImage));
#endif
}

// What a killed writer leaves (its file's name, the program's marker, six letters or digits) goes
// with the next lock; anything else, however alike, stays: the older form of the names (a dot and
// six letters or digits) is a name a user gives a copy, a link is not ours to judge.
void TestConfigLock::lockRemovesStaleTemporaries() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QStringList stale = {temporaryOf(QStringLiteral("ParGen.xml"), "x7Gq2P"),
                               temporaryOf(QStringLiteral("wMBus_Access.xml"), "000000"),
                               temporaryOf(QStringLiteral("bin/bank.bin"), "AbC123")};
    const QStringList kept = {QStringLiteral("ParGen.xml"),
                              QStringLiteral("bin/bank.bin"),
                              QStringLiteral("ParGen.xml.x7Gq2P"),
                              QStringLiteral("wMBus_Access.xml.000000"),
                              QStringLiteral("bin/bank.bin.AbC123"),
                              temporaryOf(QStringLiteral("bin/bank.bin"), "AbC12"),
                              temporaryOf(QStringLiteral("bin/bank.bin"), "AbC1234"),
                              temporaryOf(QStringLiteral("bin/bank.bin"), "AbC12_"),
                              temporaryOf(QStringLiteral("notes.txt"), "abcdef"),
                              temporaryOf(QStringLiteral("bank.bin"), "AbC123"),
                              temporaryOf(QStringLiteral("bin/ParGen.xml"), "x7Gq2P"),
                              QStringLiteral("ParGen.xml.talvencfg-tmp.x7Gq2P")};
    for (const QString &name : stale + kept)
        TestUtil::writeFile(AppPaths::join(dir, name), "x");
    // A folder with a temporary file's name is no file of ours.
    const QString folderNamed =
        AppPaths::join(dir, temporaryOf(QStringLiteral("wMBus_Access.xml"), "abcdef"));
    QVERIFY(QDir().mkdir(folderNamed));
#if defined(Q_OS_UNIX)
    // Nor is a link with that name, nor what it points to.
    const QString linked = folder.file(QStringLiteral("mine.txt"));
    TestUtil::writeFile(linked, "mine");
    const QString link = AppPaths::join(dir, temporaryOf(QStringLiteral("ParGen.xml"), "link01"));
    QVERIFY(QFile::link(linked, link));
    // Nor another user's file (only root can give one away).
    const QString foreign = AppPaths::join(dir, temporaryOf(QStringLiteral("bin/bank.bin"), "nobody"));
    if (TestUtil::runningAsRoot()) {
        TestUtil::writeFile(foreign, "theirs");
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }
#endif

    ConfigLock lock(dir);
    QCOMPARE(lock.lock(0ms, nullptr), ConfigLock::Result::Locked);
    for (const QString &name : stale)
        QVERIFY2(!QFile::exists(AppPaths::join(dir, name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(AppPaths::join(dir, name)), qPrintable(name));
    QVERIFY(QFileInfo(folderNamed).isDir());
#if defined(Q_OS_UNIX)
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestUtil::readFile(linked), QByteArray("mine"));
    if (TestUtil::runningAsRoot())
        QCOMPARE(TestUtil::readFile(foreign), QByteArray("theirs"));
#endif
}

// The user's own copies beside the files (ParGen.xml.backup, wMBus_Access.xml.before,
// ParGen.xml.202401: a name, a dot and six letters or digits too) outlive every writer, the
// command line's and the window's, and a batch killed half-way; what a killed writer of ours
// left goes.
void TestConfigLock::userBackupsOutliveEveryWriter_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("comm set") << "comm set";
    QTest::newRow("meters import") << "meters import";
    QTest::newRow("image build") << "image build";
    QTest::newRow("image build, batch") << "batch";
    QTest::newRow("image build, batch after a killed one") << "killed batch";
    QTest::newRow("window save") << "window";
}

void TestConfigLock::userBackupsOutliveEveryWriter() {
    QFETCH(QString, writer);
    TestUtil::ProgramFolder folder;
    const QStringList configs = {folder.configFolder(QStringLiteral("Plant")),
                                 folder.configFolder(QStringLiteral("Other"))};
    const QStringList backups = {
        QStringLiteral("ParGen.xml.backup"),       QStringLiteral("ParGen.xml.202401"),
        QStringLiteral("ParGen.xml.orig01"),       QStringLiteral("wMBus_Access.xml.backup"),
        QStringLiteral("wMBus_Access.xml.before"), QStringLiteral("wMBus_Access.xml.orig01"),
        QStringLiteral("wMBus_Access.xml.latest"), QStringLiteral("bin/bank.bin.backup"),
        QStringLiteral("bin/bank.bin.x7Gq2P"),     QStringLiteral("bin/bank.bin.202401")};
    const QStringList stale = {temporaryOf(QStringLiteral("ParGen.xml"), "x7Gq2P"),
                               temporaryOf(QStringLiteral("wMBus_Access.xml"), "Zz0099"),
                               temporaryOf(QStringLiteral("bin/bank.bin"), "AbC123")};
    const QString csv = folder.file(QStringLiteral("meters.csv"));
    TestUtil::writeFile(csv, "ManufacturerID,Address,Version,DeviceType\r\nKAM,41020001,1,7\r\n");
    for (const QString &dir : configs) {
        QCOMPARE(TestUtil::runCli(
                     {QStringLiteral("comm"), QStringLiteral("set"), dir, QStringLiteral("port=10002")})
                     .exitCode,
                 0);
        for (const QString &name : backups)
            TestUtil::writeFile(AppPaths::join(dir, name), "the user's " + name.toUtf8());
        for (const QString &name : stale)
            TestUtil::writeFile(AppPaths::join(dir, name), "left by a killed writer");
    }
    const QString dir = configs.constFirst();
    const QStringList batch = QStringList{QStringLiteral("image"), QStringLiteral("build")} + configs;
    TestUtil::RunResult run;
    if (writer == QLatin1String("comm set")) {
        run = TestUtil::runCli(
            {QStringLiteral("comm"), QStringLiteral("set"), dir, QStringLiteral("port=10003")});
    } else if (writer == QLatin1String("meters import")) {
        run = TestUtil::runCli(
            {QStringLiteral("meters"), QStringLiteral("import"), dir, csv, QStringLiteral("--append")});
    } else if (writer == QLatin1String("image build")) {
        run = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), dir});
    } else if (writer == QLatin1String("batch")) {
        run = TestUtil::runCli(batch);
    } else if (writer == QLatin1String("killed batch")) {
        // Killed wherever it is: whatever it left, the next batch keeps the user's files.
        QProcess killed;
        killed.start(TestUtil::cliPath(), batch);
        QVERIFY(killed.waitForStarted(30000));
        killed.kill();
        QVERIFY(killed.waitForFinished(30000));
        run = TestUtil::runCli(batch);
    } else {
        const QString path = AppPaths::join(dir, QStringLiteral("ParGen.xml"));
        CommSettings settings;
        QVERIFY(CommSettings::read(path, &settings, nullptr));
        settings.port = QStringLiteral("10004");
        QByteArray bytes;
        QVERIFY(settings.toCheckedXml(&bytes, nullptr));
        QString reason;
        QCOMPARE(::saveIfUnchanged(dir, path, FileStamp::of(path), false, bytes, {}, &reason),
                 GuardedSave::Saved);
        run.exitCode = 0;
    }
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The batch writes both configurations; the others only the first.
    const QStringList written = writer.contains(QLatin1String("batch")) ? configs : QStringList{dir};
    for (const QString &config : configs) {
        for (const QString &name : backups)
            QCOMPARE(TestUtil::readFile(AppPaths::join(config, name)), "the user's " + name.toUtf8());
        for (const QString &name : stale)
            QVERIFY2(QFile::exists(AppPaths::join(config, name)) != written.contains(config),
                     qPrintable(AppPaths::join(config, name)));
        QVERIFY(lockIsFree(config));
        if (!written.contains(config))
            continue;
        for (const QString &sub : {QString(), QStringLiteral("bin")}) {
            const QStringList names = QDir(AppPaths::join(config, sub)).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                for (const char *target : {"ParGen.xml", "wMBus_Access.xml", "bank.bin"})
                    QVERIFY2(!TemporaryFiles::isTemporaryOf(name, QLatin1String(target)), qPrintable(name));
            }
        }
    }
}

// What is no lock file at the lock's name is refused at once, naming it: a link (never followed:
// what it points to is neither made nor changed), a folder, a pipe (which another program may
// hold open: an open or a read of it would wait for ever).
void TestConfigLock::strangeLockFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("text"); // the TextId of the detail
    QTest::newRow("link to a file") << "link" << int(TextId::LockFileIsLink);
    QTest::newRow("link to nothing") << "dangling link" << int(TextId::LockFileIsLink);
    QTest::newRow("folder") << "folder" << int(TextId::LockFileNotRegular);
    QTest::newRow("pipe") << "pipe" << int(TextId::LockFileNotRegular);
    QTest::newRow("pipe held open and locked") << "held pipe" << int(TextId::LockFileNotRegular);
}

void TestConfigLock::strangeLockFileIsRefused() {
    TALVEN_SKIP_ON_WINDOWS("QFile::link makes a shortcut, and there are no pipes in a folder");
#if defined(Q_OS_UNIX)
    QFETCH(QString, kind);
    QFETCH(int, text);
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = lockPath(dir);
    const QString target = folder.file(QStringLiteral("mine.txt"));
    int held = -1;
    if (kind == QLatin1String("link")) {
        TestUtil::writeFile(target, "mine");
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(target, path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == QLatin1String("held pipe")) {
            held = holdLockFile(path);
            QVERIFY(held >= 0);
        }
    }
    std::atomic<bool> done{false};
    ConfigLock::Result result = ConfigLock::Result::Locked;
    QString error;
    QElapsedTimer timer;
    timer.start();
    std::thread attempt([&] {
        {
            ConfigLock lock(dir);
            result = lock.lock(ConfigLock::WindowWait, &error);
        }
        done = true;
    });
    const auto joined = qScopeGuard([&] {
        // A reader stuck on the pipe is let go (something to read, then its end), so that a
        // failure ends instead of hanging.
        if (held >= 0) {
            if (!done)
                (void)!::write(held, "1\n", 2);
            ::close(held);
        }
        attempt.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QVERIFY(timer.elapsed() < 20000);
    QCOMPARE(result, ConfigLock::Result::Failed);
    const QString shownPath = QDir::toNativeSeparators(path);
    QVERIFY2(error.contains(english()[TextId::LockFileCannotBeMade]) &&
                 error.contains(english()[TextId(text)].arg(shownPath)),
             qPrintable(error));
    QCOMPARE(ConfigLock(dir).holder(), QString());
    // Nothing made or changed through a link, and what was there is still there.
    if (kind.contains(QLatin1String("link"))) {
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(QFileInfo::exists(target), kind == QLatin1String("link"));
        if (kind == QLatin1String("link"))
            QCOMPARE(TestUtil::readFile(target), QByteArray("mine"));
    } else {
        QVERIFY(QFileInfo::exists(path));
    }
#endif
}

// A lock file this user may not open cannot be taken, held or not: refused at once, naming the
// file, its owner and what to do, and still refused once its holder has ended. Root opens any
// file: there another user's lock file whose holder is gone is taken over, and the refusal runs
// unprivileged (scripts/test_unprivileged.sh).
void TestConfigLock::lockFileWeMayNotOpenIsRefused() {
    TALVEN_SKIP_ON_WINDOWS("no mode bars a file from its owner");
#if defined(Q_OS_UNIX)
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = lockPath(dir);
    if (TestUtil::runningAsRoot()) {
        TestUtil::writeFile(path, "99999\nanother user's writer\nhost\n");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        ConfigLock lock(dir);
        QString error;
        QVERIFY2(lock.lock(0ms, &error) == ConfigLock::Result::Locked, qPrintable(error));
        lock.unlock();
        QSKIP("root opens any file: the refusal is checked unprivileged");
    }
    int held = holdLockFile(path);
    QVERIFY(held >= 0);
    const auto closed = qScopeGuard([&held] {
        if (held >= 0)
            ::close(held);
    });
    QCOMPARE(::fchmod(held, 0), 0);
    const struct passwd *user = ::getpwuid(::geteuid());
    const QString owner = user && user->pw_name && *user->pw_name ? QString::fromLocal8Bit(user->pw_name)
                                                                  : QStringLiteral("UID %1").arg(::geteuid());
    const QString expected = english()[TextId::LockFileOwnedBy].arg(QDir::toNativeSeparators(path), owner,
                                                                    qt_error_string(EACCES));
    for (const bool holderRuns : {true, false}) {
        ConfigLock lock(dir);
        QString error;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(lock.lock(ConfigLock::CommandWait, &error), ConfigLock::Result::Failed);
        QVERIFY(timer.elapsed() < ConfigLock::CommandWait.count() / 2);
        QVERIFY2(error.contains(english()[TextId::LockFileCannotBeMade]) && error.contains(expected),
                 qPrintable(error));
        if (holderRuns) {
            ::close(held);
            held = -1;
        }
    }
    // Once it may be opened, the file of a holder that is gone is taken over.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ConfigLock lock(dir);
    QCOMPARE(lock.lock(0ms, nullptr), ConfigLock::Result::Locked);
#endif
}

// A lock file of 100 MB of junk: of a holder, only the first bytes are read (and shown without
// control characters); once no one holds it, it is taken over and named anew.
void TestConfigLock::hugeLockFileIsReadInPart() {
#if !defined(Q_OS_UNIX)
    QSKIP("the holder here is an flock() of its own");
#else
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = lockPath(dir);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("4242\n") == 5);
        QByteArray junk(1024 * 1024, '\0');
        for (qsizetype i = 0; i < junk.size(); ++i)
            junk[i] =
                i % 64 == 0 ? '\x1b' : char('a' + i % 26); // no line end, a control character now and then
        for (int i = 0; i < 100; ++i)
            QVERIFY(file.write(junk) == junk.size());
    }
    int held = holdLockFile(path);
    QVERIFY(held >= 0);
    const auto closed = qScopeGuard([&held] {
        if (held >= 0)
            ::close(held);
    });
    ConfigLock lock(dir);
    QString error;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(lock.lock(0ms, &error), ConfigLock::Result::Busy);
    const QString holder = lock.holder();
    QVERIFY(timer.elapsed() < 20000);
    QVERIFY2(error.contains(QLatin1String("PID 4242")), qPrintable(error.left(2000)));
    QVERIFY2(holder.size() < ConfigLock::HolderBytes, qPrintable(holder.left(2000)));
    QVERIFY(std::none_of(holder.cbegin(), holder.cend(), [](QChar c) { return !c.isPrint(); }));
    ::close(held);
    held = -1;
    QCOMPARE(lock.lock(0ms, nullptr), ConfigLock::Result::Locked);
    QVERIFY(QFileInfo(path).size() < ConfigLock::HolderBytes);
#endif
}

// The window's road (load, edit, save unless changed; on a change load again and redo the edit,
// as Reload lets the user) against `talvencfg-cli comm set` changing another setting at the same
// moment: every trial ends with both changes in ParGen.xml. In every other trial the command
// writes while the window is open (the window saves once it has ended), so the window is asked
// each time; in the others the two run together, whichever comes first.
void TestConfigLock::windowAgainstCommand() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = AppPaths::join(dir, QStringLiteral("ParGen.xml"));
    // Wine starts a process in about half a second: fewer trials there, to end within the time limit.
    const int Trials = TestUtil::underWine() ? 25 : 200;
    int lost = 0;
    int asked = 0;
    int askedWhileOpen = 0;
    QElapsedTimer timer;
    timer.start();
    for (int trial = 0; trial < Trials; ++trial) {
        QFile::remove(path);
        const QString ip4 = QString::number(1 + trial % 250);
        const QString port = QString::number(20000 + trial);
        const bool writesWhileOpen = trial % 2 == 0;
        // The window loads and edits.
        const auto edit = [&](FileStamp *loaded, QByteArray *bytes) {
            *loaded = FileStamp::of(path);
            CommSettings settings;
            if (!CommSettings::read(path, &settings, nullptr))
                return false;
            settings.ip[3] = ip4;
            return settings.toCheckedXml(bytes, nullptr);
        };
        FileStamp loaded;
        QByteArray bytes;
        QVERIFY(edit(&loaded, &bytes));
        QProcess command;
        command.start(TestUtil::cliPath(),
                      {QStringLiteral("comm"), QStringLiteral("set"), dir, QStringLiteral("port=") + port});
        if (writesWhileOpen) {
            QVERIFY(command.waitForFinished(30000));
            QCOMPARE(command.exitCode(), 0);
        }
        for (bool first = true;; first = false) {
            if (!first)
                QVERIFY(edit(&loaded, &bytes));
            QString reason;
            const GuardedSave result = ::saveIfUnchanged(dir, path, loaded, false, bytes, {}, &reason);
            QVERIFY2(result != GuardedSave::Failed && result != GuardedSave::Busy, qPrintable(reason));
            if (first && writesWhileOpen)
                QCOMPARE(result, GuardedSave::Changed);
            if (result != GuardedSave::Changed)
                break;
            ++asked;
            askedWhileOpen += writesWhileOpen;
        }
        QVERIFY(command.state() == QProcess::NotRunning || command.waitForFinished(30000));
        QCOMPARE(command.exitCode(), 0);
        CommSettings after;
        QVERIFY(CommSettings::read(path, &after, nullptr));
        lost += after.ip[3] != ip4 || after.port != port;
    }
    qInfo("window against comm set: %d trials, %d lost updates, %d times asked, %lld ms", Trials, lost, asked,
          timer.elapsed());
    QCOMPARE(lost, 0);
    QVERIFY(askedWhileOpen >= (Trials + 1) / 2);
}

QTEST_GUILESS_MAIN(TestConfigLock)
#include "tst_configlock.moc"
