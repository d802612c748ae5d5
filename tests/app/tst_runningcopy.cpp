// One running copy per data folder, and a memory that does not wait for a clean close: a second
// start leaves the first copy running and ends; every remembered value is in Oxlen.xml as soon as
// it changes, so a program that is killed forgets nothing.
#include "app/ui/MainWindow.h"
#include "settings/ProgramSettings.h"
#include "app/SingleInstance.h"
#include "tests/support/AnsweringEchoClient.h"
#include "tests/support/LockHolder.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/WhenShown.h"
#include "tests/support/TestUtil.h"
#include "ping/EchoClient.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <thread>

class TestRunningCopy : public QObject {
    Q_OBJECT
private slots:
    void secondStartEndsAndTheFirstStays();
    void comeForwardIsAsked();
    void lockLetGoSoonIsTaken();
    void noLockSaidOnce();
    void socketWhereOnlyTheUserCreates_data();
    void socketWhereOnlyTheUserCreates();
    void anotherUsersListenerNotBelieved();
    void rememberedAtOnce_data();
    void rememberedAtOnce();
};

using TestUtil::child;

namespace {

// The program, copied into `folder`: it keeps its data beside itself.
QString programIn(const TestUtil::ProgramFolder &folder) {
    const QString copy = folder.file(QStringLiteral("talvencfg"));
    if (!QFile::copy(QStringLiteral(TALVENCFG_PROGRAM), copy))
        TestUtil::failTest(QStringLiteral("cannot copy the program into %1").arg(copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return copy;
}

} // namespace

void TestRunningCopy::secondStartEndsAndTheFirstStays() {
    TestUtil::ProgramFolder folder;
    const QString program = programIn(folder);
    const QString lock = folder.file(SingleInstance::lockFileName());
    QProcess first;
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(TestUtil::lockHolder(lock), first.processId(), 20000);

    QProcess second;
    second.start(program, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(second.readAllStandardError().contains("already running"), "the second copy says why it ends");
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(TestUtil::lockHolder(lock), first.processId());

    // A crash leaves the lock behind; the next start takes it over.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(lock));
    QProcess third;
    third.start(program, {});
    QVERIFY(third.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(TestUtil::lockHolder(lock), third.processId(), 20000);
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    third.waitForFinished(10000);
}

// The first copy's side: a later start asks it to come forward, and it says why.
void TestRunningCopy::comeForwardIsAsked() {
    TestUtil::ProgramFolder folder;
    SingleInstance running(folder.path());
    QCOMPARE(running.claim(), SingleInstance::Claim::First);
    MainWindow window(folder.path());
    connect(&running, &SingleInstance::comeForwardRequested, &window, &MainWindow::comeForward);
    window.showMinimized();
    MessageRecorder boxes;
    QSignalSpy asked(&running, &SingleInstance::comeForwardRequested);

    // The later copy asks from a thread of its own, as from another process: the first copy's
    // event loop runs meanwhile, and a Windows named pipe takes what is written only as its
    // reader reads it (asked from this thread, the write waits for a read that cannot come).
    SingleInstance::Claim claim = SingleInstance::Claim::First;
    bool cameForward = false;
    QString notAsked;
    std::thread laterCopy([&] {
        SingleInstance later(folder.path());
        claim = later.claim();
        cameForward = later.cameForward();
        notAsked = later.notAskedReason();
    });
    const bool wasAsked = asked.wait(30000);
    laterCopy.join();
    QCOMPARE(claim, SingleInstance::Claim::AlreadyRunning);
    QVERIFY2(cameForward, qPrintable(notAsked));
    QVERIFY(wasAsked);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QCOMPARE(boxes.last(Messages::Kind::Information),
             QStringLiteral("TalvenCfg is already running: this is its window."));
}

// A lock whose holder answers no one but lets go within a few seconds (a copy just ended, whose
// files the system has not closed yet) is taken; one still held after that, whose holder still
// answers no one (a process that got a crashed copy's number), is not believed: the copy runs
// unguarded and says why. The holder lets
// go from another thread once the claim has found no copy answering and waits for the lock.
void TestRunningCopy::lockLetGoSoonIsTaken() {
    TestUtil::ProgramFolder folder;
    QLockFile holder(folder.file(SingleInstance::lockFileName()));
    QVERIFY(holder.tryLock(0));
    SingleInstance later(folder.path());
    std::thread letGo;
    connect(&later, &SingleInstance::waitingForLock, this,
            [&] { letGo = std::thread([&holder] { holder.unlock(); }); });
    const SingleInstance::Claim claim = later.claim();
    QVERIFY2(letGo.joinable(), "the claim did not wait for the lock");
    letGo.join();
    QCOMPARE(claim, SingleInstance::Claim::First);

    TestUtil::ProgramFolder other;
    QLockFile stays(other.file(SingleInstance::lockFileName()));
    QVERIFY(stays.tryLock(0));
    SingleInstance unanswered(other.path());
    QCOMPARE(unanswered.claim(), SingleInstance::Claim::NoLock);
    QVERIFY(!unanswered.cameForward());
    QVERIFY2(unanswered.lockProblem().contains(QDir::toNativeSeparators(stays.fileName())),
             qPrintable(unanswered.lockProblem()));
#ifndef Q_OS_WIN
    // It listens: a later copy of the user finds this one. (On Windows a named pipe takes a write
    // only as its reader reads, and both ends would be this thread: comeForwardIsAsked asks from
    // a thread of its own.)
    SingleInstance after(other.path());
    QCOMPARE(after.claim(), SingleInstance::Claim::AlreadyRunning);
    QVERIFY(after.cameForward());
#endif
}

// Where no lock can be made the copy runs, and says so once rather than pretend to be the only one.
void TestRunningCopy::noLockSaidOnce() {
    TestUtil::ProgramFolder folder;
    folder.write(QStringLiteral("data"), "a file where the data folder would be");
    const QString dataDir = folder.file(QStringLiteral("data"));
    SingleInstance unguarded(dataDir);
    QCOMPARE(unguarded.claim(), SingleInstance::Claim::NoLock);
    QVERIFY2(unguarded.lockProblem().contains(QLatin1String("not a folder")), qPrintable(unguarded.lockProblem()));

    MessageRecorder boxes;
    MainWindow window(folder.path());
    window.warnUnguarded(dataDir, unguarded.lockProblem());
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
    QCOMPARE(boxes.last(Messages::Kind::Error),
             window.context().lang[TextId::RunningCopyNoLock].arg(QDir::toNativeSeparators(dataDir),
                                                                  unguarded.lockProblem()));
    QVERIFY(boxes.last().startsWith(QLatin1String("No lock can be made in the folder ")));
    window.hide();
    window.show();
    // A box of this showing would be queued by now: a call queued after it comes after it.
    bool queuedAfter = false;
    QMetaObject::invokeMethod(
        &window, [&queuedAfter] { queuedAfter = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(queuedAfter, 30000);
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestRunningCopy::socketWhereOnlyTheUserCreates_data() {
    QTest::addColumn<QString>("runtime"); // "private", "shared", "none"
    QTest::addColumn<bool>("longDataFolder");
    QTest::addColumn<QString>("expected"); // "runtime", "data", "none"
    QTest::newRow("private runtime folder") << "private" << false << "runtime";
    QTest::newRow("private runtime folder, long data folder") << "private" << true << "runtime";
    QTest::newRow("runtime folder others may write") << "shared" << false << "data";
    QTest::newRow("no runtime folder") << "none" << false << "data";
    QTest::newRow("no runtime folder, data folder too long for a socket") << "none" << true << "none";
}

// The socket's name is a full path in a folder only the user can create files in, never a name
// in /tmp that another user could take first, and it fits a socket address.
void TestRunningCopy::socketWhereOnlyTheUserCreates() {
    TALVEN_SKIP_ON_WINDOWS("the running copy listens on a named pipe, not a socket in a folder");
    QFETCH(QString, runtime);
    QFETCH(bool, longDataFolder);
    QFETCH(QString, expected);
    TestUtil::ProgramFolder folder;
    const QString runtimeDir = folder.file(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtimeDir));
    QFile::setPermissions(runtimeDir, runtime == QLatin1String("private")
                                          ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          : QFile::Permissions(0x7777));
    // The runtime folder as the session gives it, for the rest of this test.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&saved] { qputenv("XDG_RUNTIME_DIR", saved); });
    if (runtime == QLatin1String("none"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    const QString dataDir = folder.file(longDataFolder ? QString(120, u'd') : QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataDir));
    const QString path = SingleInstance::serverPath(dataDir);
    if (expected == QLatin1String("runtime"))
        QVERIFY2(path.startsWith(runtimeDir + u'/'), qPrintable(path));
    else if (expected == QLatin1String("data"))
        QCOMPARE(path, dataDir + QStringLiteral("/talvencfg.socket"));
    else
        QCOMPARE(path, QString());
    QVERIFY(QFile::encodeName(path).size() < 108);

    // Two copies find each other there; without a socket the lock still keeps the second out.
    SingleInstance first(dataDir);
    QCOMPARE(first.claim(), SingleInstance::Claim::First);
    QCOMPARE(QFileInfo::exists(path), !path.isEmpty());
    SingleInstance second(dataDir);
    QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
    QCOMPARE(second.cameForward(), !path.isEmpty());
}

// A listener of another user on the socket's path is not the running copy: the later start
// neither believes it nor reports it came forward, goes on unguarded at once (saying why), and
// the running copy is not disturbed.
void TestRunningCopy::anotherUsersListenerNotBelieved() {
    TALVEN_SKIP_ON_WINDOWS("a named pipe's client is not asked for its user");
    TestUtil::ProgramFolder folder;
    SingleInstance running(folder.path());
    QCOMPARE(running.claim(), SingleInstance::Claim::First);
    QSignalSpy asked(&running, &SingleInstance::comeForwardRequested);
    // As seen by a copy of another user, this listener is someone else's.
    SingleInstance later(folder.path());
    later.setTrustedUser(QFileInfo(folder.path()).ownerId() + 1);
    QSignalSpy waited(&later, &SingleInstance::waitingForLock);
    QCOMPARE(later.claim(), SingleInstance::Claim::NoLock);
    QVERIFY(!later.cameForward());
    QCOMPARE(waited.size(), 0);
    QVERIFY(!later.lockProblem().isEmpty());
    QVERIFY2(later.notAskedReason().contains(QLatin1String("another user")), qPrintable(later.notAskedReason()));
    // A later copy of the running copy's own user is believed: its request, which comes after the
    // first one's connection, is the only one the running copy hears.
    SingleInstance own(folder.path());
    QCOMPARE(own.claim(), SingleInstance::Claim::AlreadyRunning);
    QVERIFY(own.cameForward());
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 1);
}

void TestRunningCopy::rememberedAtOnce_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("New Configuration") << "new";
    QTest::newRow("Open Configuration") << "open";
    QTest::newRow("device address at Next") << "address";
}

// The window is destroyed without being closed, as a killed program would be: what it wrote
// while it ran is what the next start finds.
void TestRunningCopy::rememberedAtOnce() {
    QFETCH(QString, step);
    TestUtil::ProgramFolder folder;
    QDir().mkpath(folder.file(QStringLiteral("PROJECTS/Old")));
    folder.write(QStringLiteral("PROJECTS/Old/ParGen.xml"), "<Par_Gen/>");
    MessageRecorder boxes;
    AnsweringEchoClient echo;
    {
        MainWindow window(folder.path());
        if (step == QLatin1String("new")) {
            auto *dialog = child<QDialog>(&window, "FNew_Project");
            TestUtil::whenShown(
                dialog,
                [dialog] {
                    child<QLineEdit>(dialog, "E_New_Proj")->setText(QStringLiteral("Plant"));
                    child<QAbstractButton>(dialog, "Btn_OK")->click();
                },
                [&] { child<QAbstractButton>(&window, "Btn_New")->click(); });
        } else if (step == QLatin1String("open")) {
            auto *dialog = child<QDialog>(&window, "FOpenConf");
            TestUtil::whenShown(
                dialog,
                [dialog] {
                    child<QListWidget>(dialog, "ListBox1")->setCurrentRow(0);
                    child<QAbstractButton>(dialog, "Btn_OK")->click();
                },
                [&] { child<QAbstractButton>(&window, "Btn_Open")->click(); });
        } else {
            window.context().paths.setProject(QStringLiteral("Old"));
            window.showActiveConfiguration();
            auto *dialog = child<UpdateDeviceDialog>(&window, "FBootTCP");
            dialog->setEchoClient(&echo, [] { return qint64(0); });
            TestUtil::whenShown(
                dialog,
                [dialog] {
                    child<QLineEdit>(dialog, "E_IP4")->setText(QStringLiteral("77"));
                    QSignalSpy pinged(dialog, &UpdateDeviceDialog::pingFinished);
                    child<QAbstractButton>(dialog, "Btn_Ping")->click();
                    QVERIFY(pinged.wait(30000));
                    child<QAbstractButton>(dialog, "Btn_Next")->click();
                    QVERIFY(child(dialog, "Btn_Update")->isVisible());
                },
                [&] { child<QAbstractButton>(&window, "Btn_CreateBin")->click(); });
        }
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    }
    const ProgramSettings stored = ProgramSettings::read(folder.file(QStringLiteral("Oxlen.xml")));
    MainWindow next(folder.path());
    if (step == QLatin1String("address")) {
        QCOMPARE(stored.deviceAddress, QStringLiteral("192.168.2.77"));
        QCOMPARE(next.context().settings.deviceAddress, QStringLiteral("192.168.2.77"));
        return;
    }
    const QString name = step == QLatin1String("new") ? QStringLiteral("Plant") : QStringLiteral("Old");
    QCOMPARE(stored.projectName, name);
    QCOMPARE(next.context().paths.projectName(), name);
    QCOMPARE(child<QLabel>(&next, "L_Name_Conf_L2")->text(), name);
}

TALVEN_TEST_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
