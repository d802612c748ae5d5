#include "comm/CommSettings.h"
#include "settings/AppPaths.h"
#include "config/ConfigLock.h"
#include "config/FileStamp.h"
#include "tests/support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace std::chrono_literals;

// One writer per configuration, seen from the core: the folder's lock, the temporary files a
// killed writer leaves, and a window's save against the command line's at the same moment.
class TestConfigLock : public QObject {
    Q_OBJECT
private slots:
    void secondWriterWaitsThenNamesTheHolder();
    void lockRemovesStaleTemporaries();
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
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(second.lock(300ms, &error), ConfigLock::Result::Busy);
    QVERIFY(waited.elapsed() >= 250);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QVERIFY2(error.contains(QStringLiteral("PID ") + pid) && error.contains(QDir::toNativeSeparators(dir)),
             qPrintable(error));
    QVERIFY2(second.holder().startsWith(QCoreApplication::applicationName()), qPrintable(second.holder()));

    first.unlock();
    QCOMPARE(second.lock(0ms, &error), ConfigLock::Result::Locked);
    second.unlock();
    QVERIFY(!QFile::exists(AppPaths::join(dir, ConfigLock::fileName())));

    // A writer that waits while the holder lets go (which removes the lock file) ends up holding
    // the file in the folder, where a third writer finds it, not the one removed.
    QCOMPARE(first.lock(0ms, &error), ConfigLock::Result::Locked);
    ConfigLock::Result afterWaiting = ConfigLock::Result::Failed;
    std::thread waiter([&] { afterWaiting = second.lock(5000ms, nullptr); });
    QThread::msleep(200);
    first.unlock();
    waiter.join();
    QCOMPARE(afterWaiting, ConfigLock::Result::Locked);
    QVERIFY(QFile::exists(AppPaths::join(dir, ConfigLock::fileName())));
    ConfigLock third(dir);
    QCOMPARE(third.lock(0ms, nullptr), ConfigLock::Result::Busy);
    second.unlock();
}

// What a killed writer leaves (its file's name, a dot, six letters or digits) goes with the next
// lock; anything else, however alike, stays.
void TestConfigLock::lockRemovesStaleTemporaries() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QStringList stale = {QStringLiteral("ParGen.xml.x7Gq2P"), QStringLiteral("wMBus_Access.xml.000000"),
                               QStringLiteral("bin/bank.bin.AbC123")};
    const QStringList kept = {QStringLiteral("ParGen.xml"),           QStringLiteral("bin/bank.bin"),
                              QStringLiteral("bin/bank.bin.AbC12"),   QStringLiteral("bin/bank.bin.AbC1234"),
                              QStringLiteral("bin/bank.bin.AbC12_"),  QStringLiteral("notes.txt.abcdef"),
                              QStringLiteral("bank.bin.AbC123"),      QStringLiteral("ParGen.xml.bak"),
                              QStringLiteral("bin/ParGen.xml.x7Gq2P")};
    for (const QString &name : stale + kept)
        TestUtil::writeFile(AppPaths::join(dir, name), "x");
    // A folder with a temporary file's name is no file of ours.
    QVERIFY(QDir().mkdir(AppPaths::join(dir, QStringLiteral("wMBus_Access.xml.abcdef"))));

    ConfigLock lock(dir);
    QCOMPARE(lock.lock(0ms, nullptr), ConfigLock::Result::Locked);
    for (const QString &name : stale)
        QVERIFY2(!QFile::exists(AppPaths::join(dir, name)), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(AppPaths::join(dir, name)), qPrintable(name));
    QVERIFY(QFileInfo(AppPaths::join(dir, QStringLiteral("wMBus_Access.xml.abcdef"))).isDir());
}

// The window's road (load, edit, save unless changed; on a change load again and redo the edit,
// as Reload lets the user) against `talvencfg-cli comm set` changing another setting at the same
// moment: every trial ends with both changes in ParGen.xml.
void TestConfigLock::windowAgainstCommand() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = AppPaths::join(dir, QStringLiteral("ParGen.xml"));
    // Wine starts a process in about half a second: fewer trials there, to end within the time limit.
    const int Trials = TestUtil::underWine() ? 25 : 200;
    int lost = 0;
    int asked = 0;
    QElapsedTimer timer;
    timer.start();
    // How long the command takes here, alone (the slowest of three runs).
    qint64 commandTime = 1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer alone;
        alone.start();
        QCOMPARE(TestUtil::runCli(
                     {QStringLiteral("comm"), QStringLiteral("set"), dir, QStringLiteral("port=10002")})
                     .exitCode,
                 0);
        commandTime = std::max(commandTime, alone.elapsed());
    }
    for (int trial = 0; trial < Trials; ++trial) {
        QFile::remove(path);
        const QString ip4 = QString::number(1 + trial % 250);
        const QString port = QString::number(20000 + trial);
        QProcess command;
        command.start(TestUtil::cliPath(),
                      {QStringLiteral("comm"), QStringLiteral("set"), dir, QStringLiteral("port=") + port});
        // The window stays open a while between loading and saving, as a user edits, up to twice
        // as long as the command runs: the command's write falls while the window is open about
        // half of the time, else after the saving.
        bool edited = false;
        for (GuardedSave result = GuardedSave::Changed; result == GuardedSave::Changed;) {
            const FileStamp loaded = FileStamp::of(path);
            CommSettings settings;
            QVERIFY(CommSettings::read(path, &settings, nullptr));
            settings.ip[3] = ip4;
            QByteArray bytes;
            QVERIFY(settings.toCheckedXml(&bytes, nullptr));
            if (!edited)
                QThread::msleep(QRandomGenerator::global()->bounded(2 * commandTime));
            edited = true;
            QString reason;
            result = ::saveIfUnchanged(dir, path, loaded, false, bytes, {}, &reason);
            QVERIFY2(result != GuardedSave::Failed && result != GuardedSave::Busy, qPrintable(reason));
            asked += result == GuardedSave::Changed;
        }
        QVERIFY(command.waitForFinished(30000));
        QCOMPARE(command.exitCode(), 0);
        CommSettings after;
        QVERIFY(CommSettings::read(path, &after, nullptr));
        lost += after.ip[3] != ip4 || after.port != port;
    }
    qInfo("window against comm set: %d trials, %d lost updates, %d times asked, %lld ms", Trials, lost, asked,
          timer.elapsed());
    QCOMPARE(lost, 0);
}

QTEST_GUILESS_MAIN(TestConfigLock)
#include "tst_configlock.moc"
