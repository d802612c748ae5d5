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
        qFatal("cannot copy the program");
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
    TALVEN_SKIP_UNDER_WINE("a later copy does not reach the first one's user-only named pipe there");
    TestUtil::ProgramFolder folder;
    SingleInstance running(folder.path());
    QCOMPARE(running.claim(), SingleInstance::Claim::First);
    MainWindow window(folder.path());
    connect(&running, &SingleInstance::comeForwardRequested, &window, &MainWindow::comeForward);
    window.showMinimized();
    MessageRecorder boxes;
    QSignalSpy asked(&running, &SingleInstance::comeForwardRequested);

    SingleInstance later(folder.path());
    QCOMPARE(later.claim(), SingleInstance::Claim::AlreadyRunning);
    QVERIFY(later.cameForward());
    QVERIFY(asked.wait(5000));
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QCOMPARE(boxes.last(Messages::Kind::Information),
             QStringLiteral("TalvenCfg is already running: this is its window."));
}

// A lock whose holder answers no one but lets go within a few seconds (a copy just ended, whose
// files the system has not closed yet) is taken; one still held after that is not.
void TestRunningCopy::lockLetGoSoonIsTaken() {
    TestUtil::ProgramFolder folder;
    QLockFile holder(folder.file(SingleInstance::lockFileName()));
    QVERIFY(holder.tryLock(0));
    QElapsedTimer waited;
    waited.start();
    std::thread letGo([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        holder.unlock();
    });
    SingleInstance later(folder.path());
    const SingleInstance::Claim claim = later.claim();
    letGo.join();
    QCOMPARE(claim, SingleInstance::Claim::First);
    QVERIFY2(waited.elapsed() >= 600, qPrintable(QString::number(waited.elapsed())));

    TestUtil::ProgramFolder other;
    QLockFile stays(other.file(SingleInstance::lockFileName()));
    QVERIFY(stays.tryLock(0));
    SingleInstance refused(other.path());
    QCOMPARE(refused.claim(), SingleInstance::Claim::AlreadyRunning);
    QVERIFY(!refused.cameForward());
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
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.last(Messages::Kind::Error),
             window.context().lang[TextId::RunningCopyNoLock].arg(QDir::toNativeSeparators(dataDir),
                                                                  unguarded.lockProblem()));
    QVERIFY(boxes.last().startsWith(QLatin1String("No lock can be made in the folder ")));
    window.hide();
    window.show();
    QTest::qWait(50);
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
// neither believes nor reports it came forward, and the running copy is not disturbed.
void TestRunningCopy::anotherUsersListenerNotBelieved() {
    TALVEN_SKIP_ON_WINDOWS("a named pipe's client is not asked for its user");
    TestUtil::ProgramFolder folder;
    SingleInstance running(folder.path());
    QCOMPARE(running.claim(), SingleInstance::Claim::First);
    QSignalSpy asked(&running, &SingleInstance::comeForwardRequested);
    // As seen by a copy of another user, this listener is someone else's.
    SingleInstance later(folder.path());
    later.setTrustedUser(QFileInfo(folder.path()).ownerId() + 1);
    QCOMPARE(later.claim(), SingleInstance::Claim::AlreadyRunning);
    QVERIFY(!later.cameForward());
    QVERIFY2(later.notAskedReason().contains(QLatin1String("another user")), qPrintable(later.notAskedReason()));
    QVERIFY(!asked.wait(300));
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
            TestUtil::whenShown(dialog, [dialog] {
                child<QLineEdit>(dialog, "E_New_Proj")->setText(QStringLiteral("Plant"));
                child<QAbstractButton>(dialog, "Btn_OK")->click();
            });
            child<QAbstractButton>(&window, "Btn_New")->click();
        } else if (step == QLatin1String("open")) {
            auto *dialog = child<QDialog>(&window, "FOpenConf");
            TestUtil::whenShown(dialog, [dialog] {
                child<QListWidget>(dialog, "ListBox1")->setCurrentRow(0);
                child<QAbstractButton>(dialog, "Btn_OK")->click();
            });
            child<QAbstractButton>(&window, "Btn_Open")->click();
        } else {
            window.context().paths.setProject(QStringLiteral("Old"));
            window.showActiveConfiguration();
            auto *dialog = child<UpdateDeviceDialog>(&window, "FBootTCP");
            dialog->setEchoClient(&echo, [] { return qint64(0); });
            TestUtil::whenShown(dialog, [dialog] {
                child<QLineEdit>(dialog, "E_IP4")->setText(QStringLiteral("77"));
                QSignalSpy pinged(dialog, &UpdateDeviceDialog::pingFinished);
                child<QAbstractButton>(dialog, "Btn_Ping")->click();
                QVERIFY(pinged.wait(5000));
                child<QAbstractButton>(dialog, "Btn_Next")->click();
                QVERIFY(child(dialog, "Btn_Update")->isVisible());
            });
            child<QAbstractButton>(&window, "Btn_CreateBin")->click();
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

QTEST_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
