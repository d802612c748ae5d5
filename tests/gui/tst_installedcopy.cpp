// An installed copy, driven as a user: the program folder is only read, everything the user makes
// lands in the user's data folder. Run by scripts/test_installed.sh on an unpacked package, as an
// unprivileged user; skipped when TALVEN_INSTALLED_PROGRAM_DIR does not name a program folder.
#include "tests/support/TestUtil.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/OneMeter.h"
#include "tests/support/gui/WhenShown.h"

#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "comm/ui/CommSettingsDialog.h"
#include "lang/ui/SoftwareOptionsDialog.h"
#include "meters/ui/MeterAccessDialog.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class TestGuiInstalledCopy : public QObject {
    Q_OBJECT
private slots:
    void wholeRoadWritesOnlyTheUsersFolder();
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
    TestUtil::whenShown(options, [&] {
        offered = options->offeredLanguageFiles();
        options->findChild<QAbstractButton *>(QStringLiteral("Btn_Cancel"))->click();
    });
    click("Btn_Opz");
    for (const char *language : {"English.lng", "Deutsch.lng", "Italiano.lng"})
        QVERIFY2(offered.contains(QLatin1String(language)), qPrintable(offered.join(',')));
    const QString program = QDir::toNativeSeparators(QDir(programDir).absolutePath());
    QCOMPARE(ctx.paths.firmwareFile(),
             program + QDir::separator() + "MASTER" + QDir::separator() + "simTalven.sim");
    QVERIFY(buildUpdaterCall(ctx.paths, "127.0.0.1", {}).program.startsWith(program));

    // Step 1 to 3: a configuration, both dialogs saved.
    auto *newConfiguration = main->findChild<NewConfigurationDialog *>(QStringLiteral("FNew_Project"));
    TestUtil::whenShown(newConfiguration, [&] {
        newConfiguration->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))->setText("Plant 1");
        newConfiguration->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
    });
    click("Btn_New");
    QCOMPARE(ctx.paths.projectName(), QStringLiteral("Plant 1"));
    auto *comm = main->findChild<CommSettingsDialog *>(QStringLiteral("FParGen"));
    TestUtil::whenShown(comm, [&] { comm->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click(); });
    click("Btn_Prm_Gen");
    auto *meterAccess = main->findChild<MeterAccessDialog *>(QStringLiteral("FwMBus_Access"));
    TestUtil::whenShown(meterAccess, [&] { TestUtil::saveOneMeter(meterAccess); });
    click("Btn_wMBus_Access");

    // Step 4 builds bank.bin and opens the Update Device dialog, closed here.
    auto *update = main->findChild<UpdateDeviceDialog *>(QStringLiteral("FBootTCP"));
    bool updateShown = false;
    TestUtil::whenShown(update, [&] {
        updateShown = true;
        update->close();
    });
    click("Btn_CreateBin");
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

QTEST_MAIN(TestGuiInstalledCopy)
#include "tst_installedcopy.moc"
