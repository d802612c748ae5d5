// An installed copy, driven as a user: the program folder is only read, everything the user makes
// lands in the user's data folder. Run by scripts/test_installed.sh on an unpacked package, as an
// unprivileged user, and by scripts/test_windows.sh on the copy the installer put in C:\TalvenCfg
// under Wine; skipped when TALVEN_INSTALLED_PROGRAM_DIR does not name a program folder.
#include "tests/support/AnsweringEchoClient.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/OneMeter.h"
#include "tests/support/gui/WhenShown.h"

#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "comm/ui/CommSettingsDialog.h"
#include "i18n/ui/SoftwareOptionsDialog.h"
#include "meters/ui/MeterAccessDialog.h"
#include "ping/EchoClient.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class TestGuiInstalledCopy : public QObject {
    Q_OBJECT
private slots:
    void wholeRoadWritesOnlyTheUsersFolder();
    void secondStartStaysOut();
    void updaterOutlivesTheWindow();
};

void TestGuiInstalledCopy::wholeRoadWritesOnlyTheUsersFolder() {
    const QString programDir = qEnvironmentVariable("TALVEN_INSTALLED_PROGRAM_DIR");
    if (programDir.isEmpty())
        QSKIP("TALVEN_INSTALLED_PROGRAM_DIR is not set (scripts/test_installed.sh sets it)");
    QVERIFY2(QFileInfo::exists(programDir + "/" + AppPaths::InstalledMarkerName), qPrintable(programDir));
    const QString dataDir = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/talvencfg");

    auto main = std::make_unique<MainWindow>(programDir);
    MessageRecorder boxes;
    main->show();
    QCoreApplication::processEvents();
    AppContext &ctx = main->context();
    QCOMPARE(ctx.paths.dataDir, dataDir);
    QCOMPARE(ctx.writeProblem, QString());
    auto click = [&main](const char *button) {
        main->findChild<QAbstractButton *>(QLatin1String(button), Qt::FindDirectChildrenOnly)->click();
    };

    // The shipped languages are offered; the updater and the firmware are the program folder's.
    auto *options = main->findChild<SoftwareOptionsDialog *>(QStringLiteral("FSoftOptions"));
    QStringList offered;
    TestUtil::whenShown(
        options,
        [&] {
            offered = options->offeredLanguageFiles();
            options->findChild<QAbstractButton *>(QStringLiteral("Btn_Cancel"))->click();
        },
        [&] { click("Btn_Opz"); });
    for (const char *language : {"English.lng", "Deutsch.lng", "Italiano.lng"})
        QVERIFY2(offered.contains(QLatin1String(language)), qPrintable(offered.join(',')));
    const QString program = QDir::toNativeSeparators(QDir(programDir).absolutePath());
    QCOMPARE(ctx.paths.firmwareFile(),
             program + QDir::separator() + "MASTER" + QDir::separator() + "simTalven.sim");
    QVERIFY(buildUpdaterCall(ctx.paths, "127.0.0.1", {}).program.startsWith(program));

    // Step 1 to 3: a configuration, both dialogs saved.
    auto *newConfiguration = main->findChild<NewConfigurationDialog *>(QStringLiteral("FNew_Project"));
    TestUtil::whenShown(
        newConfiguration,
        [&] {
            newConfiguration->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))->setText("Plant 1");
            newConfiguration->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
        },
        [&] { click("Btn_New"); });
    QCOMPARE(ctx.paths.projectName(), QStringLiteral("Plant 1"));
    auto *comm = main->findChild<CommSettingsDialog *>(QStringLiteral("FParGen"));
    TestUtil::whenShown(
        comm, [&] { comm->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click(); },
        [&] { click("Btn_Prm_Gen"); });
    auto *meterAccess = main->findChild<MeterAccessDialog *>(QStringLiteral("FwMBus_Access"));
    TestUtil::whenShown(
        meterAccess, [&] { TestUtil::saveOneMeter(meterAccess); }, [&] { click("Btn_wMBus_Access"); });

    // Step 4 builds bank.bin and opens the Update Device dialog, closed here.
    auto *update = main->findChild<UpdateDeviceDialog *>(QStringLiteral("FBootTCP"));
    bool updateShown = false;
    TestUtil::whenShown(
        update,
        [&] {
            updateShown = true;
            update->close();
        },
        [&] { click("Btn_CreateBin"); });
    QVERIFY(updateShown);
    QVERIFY(main->close());
    main.reset();
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));

    const QString project = dataDir + "/PROJECTS/Plant 1";
    for (const QString &file :
         {dataDir + "/Oxlen.xml", project + "/ParGen.xml", project + "/wMBus_Access.xml"})
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    QCOMPARE(TestUtil::readFile(project + "/bin/bank.bin").size(), 3072);
    QVERIFY(TestUtil::readFile(dataDir + "/Oxlen.xml").contains("<projectname>Plant 1</projectname>"));
}

// The installed program keeps its running-copy lock in the user's data folder, since it may not
// write its own: a second start brings the first forward and ends, and opens no second window.
void TestGuiInstalledCopy::secondStartStaysOut() {
    const QString programDir = qEnvironmentVariable("TALVEN_INSTALLED_PROGRAM_DIR");
    if (programDir.isEmpty())
        QSKIP("TALVEN_INSTALLED_PROGRAM_DIR is not set (scripts/test_installed.sh sets it)");
    const QString program = programDir + QStringLiteral("/talvencfg");
    const QString lock = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/talvencfg/talvencfg.lock");
    QProcess first;
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(TestUtil::lockHolder(lock), first.processId(), 20000);

    QProcess second;
    second.start(program, {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    const QByteArray said = second.readAllStandardError();
    QVERIFY2(said.contains("already running; its window has been brought forward"), said.constData());
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(TestUtil::lockHolder(lock), first.processId());
#ifdef Q_OS_UNIX
    // The socket is in the user's own runtime folder, not in a folder others share (on Windows
    // the running copy listens on a named pipe).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QVERIFY2(QDir(runtime).entryList({QStringLiteral("talvencfg-*")}, QDir::System).size() == 1,
             qPrintable(runtime));
    first.terminate();
#else
    // terminate() asks the windows to close, and a copy on the offscreen platform has none.
    first.kill();
#endif
    QVERIFY(first.waitForFinished(10000));
}

// The installed updater, past a limit shortened to 1 s, writes on into the configuration's
// folder: the verdict names the log. Nothing answers at the address, so the updater ends with
// "no answer" some seconds later, after this program has ended: scripts/test_installed.sh then
// finds that last line in the log.
void TestGuiInstalledCopy::updaterOutlivesTheWindow() {
    const QString programDir = qEnvironmentVariable("TALVEN_INSTALLED_PROGRAM_DIR");
    if (programDir.isEmpty())
        QSKIP("TALVEN_INSTALLED_PROGRAM_DIR is not set (scripts/test_installed.sh sets it)");
    MainWindow main(programDir);
    MessageRecorder boxes;
    QCOMPARE(main.context().paths.projectName(), QStringLiteral("Plant 1"));
    auto *update = main.findChild<UpdateDeviceDialog *>(QStringLiteral("FBootTCP"));
    AnsweringEchoClient echo;
    update->setEchoClient(&echo);
    update->setUpdaterLimit(std::chrono::seconds(1));
    QString verdict;
    TestUtil::whenShown(
        update,
        [&] {
            const QStringList octets{"127", "0", "0", "9"};
            for (int i = 0; i < 4; ++i)
                update->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i + 1))->setText(octets[i]);
            QSignalSpy pinged(update, &UpdateDeviceDialog::pingFinished);
            update->findChild<QAbstractButton *>(QStringLiteral("Btn_Ping"))->click();
            QVERIFY(pinged.size() == 1 || pinged.wait(5000));
            update->findChild<QAbstractButton *>(QStringLiteral("Btn_Next"))->click();
            update->findChild<QAbstractButton *>(QStringLiteral("Btn_Update"))->click();
            verdict = update->findChild<QLabel *>(QStringLiteral("L_Verdict"))->text();
            QVERIFY(!update->lastUpdate().finished);
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isModal())
                    window->close();
        },
        [&] {
            main.findChild<QAbstractButton *>(QStringLiteral("Btn_CreateBin"), Qt::FindDirectChildrenOnly)
                ->click();
        });
    const QString log = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                                 "/talvencfg/PROJECTS/Plant 1/updater.log");
    QVERIFY2(verdict.endsWith(QStringLiteral("Its further output goes to %1.").arg(log)), qPrintable(verdict));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
}

TALVEN_TEST_MAIN(TestGuiInstalledCopy)
#include "tst_installedcopy.moc"
