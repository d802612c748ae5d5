// One running copy per data folder, and a memory that does not wait for a clean close: a second
// start leaves the first copy running and ends; every remembered value is in Oxlen.xml as soon as
// it changes, so a program that is killed forgets nothing.
#include "app/ui/MainWindow.h"
#include "common/ProgramSettings.h"
#include "common/SingleInstance.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/WhenShown.h"
#include "tests/support/TestUtil.h"
#include "update/EchoClient.h"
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

class TestRunningCopy : public QObject {
    Q_OBJECT
private slots:
    void secondStartEndsAndTheFirstStays();
    void comeForwardIsAsked();
    void rememberedAtOnce_data();
    void rememberedAtOnce();
};

using TestUtil::child;

namespace {

// Answers every echo at once.
class AnsweringEchoClient : public EchoClient {
public:
    bool send(const QString &, const QByteArray &, QString *) override {
        QTimer::singleShot(0, this, [this] { emit replied(64); });
        return true;
    }
    void cancel() override {}
};

// The program, copied into `folder`: it keeps its data beside itself.
QString programIn(const TestUtil::ProgramFolder &folder) {
    const QString copy = folder.file(QStringLiteral("talvencfg"));
    if (!QFile::copy(QStringLiteral(TALVENCFG_PROGRAM), copy))
        qFatal("cannot copy the program");
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return copy;
}

// The process id a lock file names (its first line).
qint64 lockHolder(const QString &lockFile) {
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

} // namespace

void TestRunningCopy::secondStartEndsAndTheFirstStays() {
    TestUtil::ProgramFolder folder;
    const QString program = programIn(folder);
    const QString lock = folder.file(SingleInstance::lockFileName());
    QProcess first;
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(lock), first.processId(), 20000);

    QProcess second;
    second.start(program, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(second.readAllStandardError().contains("already running"), "the second copy says why it ends");
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(lockHolder(lock), first.processId());

    // A crash leaves the lock behind; the next start takes it over.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(lock));
    QProcess third;
    third.start(program, {});
    QVERIFY(third.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(lock), third.processId(), 20000);
    QCOMPARE(third.state(), QProcess::Running);
    third.kill();
    third.waitForFinished(10000);
}

// The first copy's side: a later start asks it to come forward, and it says why.
void TestRunningCopy::comeForwardIsAsked() {
    TestUtil::ProgramFolder folder;
    SingleInstance running(folder.path());
    QVERIFY(running.claim());
    MainWindow window(folder.path());
    connect(&running, &SingleInstance::comeForwardRequested, &window, &MainWindow::comeForward);
    window.showMinimized();
    MessageRecorder boxes;
    QSignalSpy asked(&running, &SingleInstance::comeForwardRequested);

    SingleInstance later(folder.path());
    QVERIFY(!later.claim());
    QVERIFY(asked.wait(5000));
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QCOMPARE(boxes.last(Messages::Kind::Information),
             QStringLiteral("TalvenCfg is already running: this is its window."));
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
