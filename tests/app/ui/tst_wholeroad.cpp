#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/OneMeter.h"
#include "tests/support/gui/WhenShown.h"

#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "comm/ui/CommSettingsDialog.h"
#include "widgets/GlyphButton.h"
#include "meters/ui/MeterAccessDialog.h"
#include "tests/support/gui/MessageRecorder.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// From a new configuration to a verified transfer, through the windows: the stand-in updater in
// a temporary program folder and the device simulator on a loopback address.
class TestGuiWholeRoad : public QObject {
    Q_OBJECT
private slots:
    void wholeRoad();
};

namespace {

struct UpdaterRun {
    const char *name;
    QStringList simulatorOptions;
    int exitCode;
};

} // namespace

void TestGuiWholeRoad::wholeRoad() {
    TestUtil::ProgramFolder folder;
    QVERIFY(QFile::copy(QStringLiteral(TALVEN_UPDATER), updaterProgramPath(folder.path())));
    const QByteArray firmware =
        TestUtil::readFile(TestUtil::builtFile(QStringLiteral(TALVEN_PROGRAM_DIR "/MASTER/simTalven.sim")));
    QVERIFY(firmware.startsWith("TalvenGate firmware PLACEHOLDER"));
    folder.write(QStringLiteral("MASTER/simTalven.sim"), firmware);

    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(folder.file(QStringLiteral("device-0")), {}, &error), qPrintable(error));
    const QString address = simulator.address();

    MainWindow main(folder.path());
    main.show();
    MessageRecorder boxes;
    AppContext &ctx = main.context();

    // The main window's buttons and dialogs, by their object names.
    auto click = [&main](const char *button) {
        main.findChild<QAbstractButton *>(QLatin1String(button), Qt::FindDirectChildrenOnly)->click();
    };

    // Step 1: a new configuration.
    auto *newConfiguration = main.findChild<NewConfigurationDialog *>(QStringLiteral("FNew_Project"));
    TestUtil::whenShown(
        newConfiguration,
        [&] {
            newConfiguration->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))
                ->setText(QStringLiteral("Plant 1"));
            newConfiguration->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
        },
        [&] { click("Btn_New"); });
    QCOMPARE(ctx.paths.projectName(), QStringLiteral("Plant 1"));

    // Step 2: the device's Ethernet settings.
    auto *comm = main.findChild<CommSettingsDialog *>(QStringLiteral("FParGen"));
    QVERIFY(comm);
    TestUtil::whenShown(
        comm,
        [&] {
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP1"))->setText(QStringLiteral("10"));
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP2"))->setText(QStringLiteral("1"));
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP3"))->setText(QStringLiteral("2"));
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP4"))->setText(QStringLiteral("3"));
            // The IP Companion on the same subnet: the device has no gateway to reach another.
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP_Comp1"))->setText(QStringLiteral("10"));
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP_Comp2"))->setText(QStringLiteral("1"));
            comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP_Comp3"))->setText(QStringLiteral("2"));
            comm->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
        },
        [&] { click("Btn_Prm_Gen"); });
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    QVERIFY(QFile::exists(ctx.paths.parGenFile()));

    // Step 3: one meter.
    auto *meterAccess = main.findChild<MeterAccessDialog *>(QStringLiteral("FwMBus_Access"));
    TestUtil::whenShown(
        meterAccess, [&] { TestUtil::saveOneMeter(meterAccess); }, [&] { click("Btn_wMBus_Access"); });
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    QVERIFY(QFile::exists(ctx.paths.accessFile()));

    // Step 4: Update Device, ping, Next, then the updater three times.
    const UpdaterRun runs[] = {
        {"clean", {}, 0},
        {"30% of the datagrams lost", {"--drop", "30", "--seed", "5"}, 0},
        {"silent device", {"--silent"}, 4},
    };
    QString skipped;
    auto *dlg = main.findChild<UpdateDeviceDialog *>(QStringLiteral("FBootTCP"));
    QVERIFY(dlg);
    auto *pingResult = dlg->findChild<QLabel *>(QStringLiteral("LPing"));
    auto *updateButton = dlg->findChild<QAbstractButton *>(QStringLiteral("Btn_Update"));
    TestUtil::whenShown(
        dlg,
        [&] {
            const QStringList octets = address.split(u'.');
            for (int i = 0; i < 4; ++i) {
                auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i + 1));
                edit->clear();
                // The dot of the first three edits is not typed; it moves on.
                QTest::keyClicks(edit, octets[i] + (i < 3 ? QStringLiteral(".") : QString()));
            }
            QCOMPARE(dlg->addressText(), address);

            QSignalSpy pinged(dlg, &UpdateDeviceDialog::pingFinished);
            dlg->findChild<QAbstractButton *>(QStringLiteral("Btn_Ping"))->click();
            QVERIFY(pinged.wait(15000));
            if (pingResult->text() == ctx.lang[TextId::UpdateCheckAddress] &&
                pingResult->toolTip().startsWith(QLatin1String("No ICMP socket"))) {
                skipped = pingResult->toolTip();
                return;
            }
            QCOMPARE(pingResult->text(), QStringLiteral("Device Found!"));
            QCOMPARE(pingResult->palette().color(QPalette::WindowText), QColor(0, 128, 0));

            dlg->findChild<QAbstractButton *>(QStringLiteral("Btn_Next"))->click();
            QVERIFY(updateButton->isVisible());
            QCOMPARE(ctx.settings.deviceAddress, address);
            for (const char *box : {"CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf"})
                QVERIFY(dlg->findChild<QCheckBox *>(QLatin1String(box))->isChecked());

            for (int r = 0; r < int(std::size(runs)); ++r) {
                const UpdaterRun &run = runs[r];
                const QString device = folder.file(QStringLiteral("device-%1").arg(r + 1));
                simulator.stop();
                QVERIFY2(simulator.start(device, run.simulatorOptions, &error, address), qPrintable(error));
                boxes.clear();
                // After a run Back and Close stand in the update button's place; Back, then Next,
                // leads to it again.
                if (r > 0) {
                    dlg->findChild<QAbstractButton *>(QStringLiteral("Btn_Back"))->click();
                    dlg->findChild<QAbstractButton *>(QStringLiteral("Btn_Next"))->click();
                }
                QVERIFY2(updateButton->isVisible(), run.name);
                QElapsedTimer clock;
                clock.start();
                updateButton->click();
                const qint64 elapsed = clock.elapsed();

                QVERIFY2(dlg->lastUpdate().finished, run.name);
                QVERIFY2(dlg->lastUpdate().exitCode == run.exitCode, run.name);
                QVERIFY2(dlg->findChild<QWidget *>(QStringLiteral("Btn_Close"))->isVisible(), run.name);
                // The progress window tells the verdict and stays until closed.
                auto *progress = dlg->findChild<QDialog *>(QStringLiteral("FUpdaterProgress"));
                QVERIFY2(progress && progress->isVisible(), run.name);
                const QString verdict = progress->findChild<QLabel *>(QStringLiteral("L_Verdict"))->text();
                QVERIFY2(boxes.boxes.isEmpty(), run.name);
                if (run.exitCode == 0) {
                    QCOMPARE(verdict, QStringLiteral("The update has finished successfully."));
                    QCOMPARE(TestUtil::readFile(device + QStringLiteral("/bank.bin")),
                             TestUtil::readFile(ctx.paths.bankBinFile()));
                    QCOMPARE(TestUtil::readFile(device + QStringLiteral("/simTalven.sim")), firmware);
                } else {
                    QVERIFY2(verdict.startsWith(
                                 QStringLiteral("The update failed: the updater ended with code 4.")),
                             qPrintable(verdict));
                    QVERIFY2(elapsed < 10000, "the window returns within seconds");
                }
                progress->findChild<QAbstractButton *>(QStringLiteral("Btn_Close"))->click();
                QVERIFY2(!progress->isVisible(), run.name);
            }
            dlg->close();
        },
        [&] { click("Btn_CreateBin"); });

    // The same inputs through talvencfg-cli give the same bank.bin.
    TestUtil::ProgramFolder data;
    const auto cli = [&data](const QStringList &args) {
        const TestUtil::RunResult r =
            TestUtil::runCli(QStringList{QStringLiteral("--data"), data.path()} + args);
        return r.exitCode == 0 ? QByteArray() : r.out + r.err;
    };
    data.write(QStringLiteral("meters.csv"), "Enable;ManufacturerID;Address;Version;DeviceType;KeyEnable\r\n"
                                             "Y;0x2C2D;0x12345678;1;7;N\r\n");
    QCOMPARE(cli({QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("Plant 1")}), QByteArray());
    QCOMPARE(cli({QStringLiteral("comm"), QStringLiteral("set"), QStringLiteral("Plant 1"),
                  QStringLiteral("ip=10.1.2.3"), QStringLiteral("companion=10.1.2.10")}),
             QByteArray());
    QCOMPARE(cli({QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("Plant 1"),
                  data.file(QStringLiteral("meters.csv"))}),
             QByteArray());
    QCOMPARE(cli({QStringLiteral("image"), QStringLiteral("build"), QStringLiteral("Plant 1")}),
             QByteArray());
    QCOMPARE(data.read(QStringLiteral("PROJECTS/Plant 1/bin/bank.bin")),
             TestUtil::readFile(ctx.paths.bankBinFile()));

    if (!skipped.isEmpty())
        QSKIP(qPrintable(QStringLiteral("this system lets the test open no ICMP socket: ") + skipped));
    QCOMPARE(TestUtil::readFile(ctx.paths.bankBinFile()).size(), 3072);
}

TALVEN_TEST_MAIN(TestGuiWholeRoad)
#include "tst_wholeroad.moc"
