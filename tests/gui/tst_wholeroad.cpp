/*
 * Drives the main window as a user would: each step opens a dialog from its button, fills it in
 * and checks the file or setting it leaves behind. The steps build on each other, as the project
 * named first decides where the later files go and the last step sends them to the simulated
 * device. A lambda is handed to whenShown before the button is clicked, and the checks after the
 * click rely on the dialog being done when click() returns.
 */
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestUtil.h"
#include "tests/support/WhenShown.h"

#include "common/ui/GlyphButton.h"
#include "tests/support/MessageRecorder.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "comm/ui/CommSettingsDialog.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "update/ui/UpdateDeviceDialog.h"
#include "update/UpdaterCall.h"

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

// One pass of the updater: `name` labels a failed check, the options go to the simulator, and
// `exitCode` is what the updater must end with.
struct UpdaterRun {
    const char *name;
    QStringList simulatorOptions;
    int exitCode;
};

} // namespace

void TestGuiWholeRoad::wholeRoad() {
    // Declared first and so destroyed last, after the simulator and the main window that work in
    // this folder.
    TestUtil::ProgramFolder folder;
    QVERIFY(QFile::copy(QStringLiteral(TALVEN_UPDATER), updaterProgramPath(folder.path())));
    const QByteArray firmware =
        TestUtil::readFile(QStringLiteral(TALVEN_PROGRAM_DIR "/MASTER/simTalven.sim"));
    // Makes sure the expected placeholder was read, so that the comparison with the device's copy
    // at the end is not one between two empty files.
    QVERIFY(firmware.startsWith("TalvenGate firmware PLACEHOLDER"));
    folder.write(QStringLiteral("MASTER/simTalven.sim"), firmware);

    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(folder.file(QStringLiteral("device-0")), {}, &error), qPrintable(error));
    // Kept for the whole test: each later start of the simulator asks for this same address, so
    // what was typed into the dialog stays valid.
    const QString address = simulator.address();

    MainWindow main(folder.path());
    main.show();
    MessageRecorder boxes;
    AppContext &ctx = main.context();

    // Step 1: a new configuration.
    TestUtil::whenShown(main.FNew_Project, [&] {
        main.FNew_Project->E_New_Proj->setText(QStringLiteral("Plant 1"));
        main.FNew_Project->Btn_OK->click();
    });
    main.Btn_New->click();
    QCOMPARE(ctx.paths.projectName(), QStringLiteral("Plant 1"));

    // Step 2: the device's Ethernet settings.
    TestUtil::whenShown(main.FParGen, [&] {
        main.FParGen->E_Eth_IP1->setText(QStringLiteral("10"));
        main.FParGen->E_Eth_IP2->setText(QStringLiteral("1"));
        main.FParGen->E_Eth_IP3->setText(QStringLiteral("2"));
        main.FParGen->E_Eth_IP4->setText(QStringLiteral("3"));
        main.FParGen->Btn_OK->click();
    });
    main.Btn_Prm_Gen->click();
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    QVERIFY(QFile::exists(ctx.paths.parGenFile));

    // Step 3: one meter.
    TestUtil::whenShown(main.FwMBus_Access, [&] {
        // The cells go one column to the right of their index: "Y" at index 0 lands in column 1
        // and "7" at index 4 in column 5. The line for AccessKeyEnable adds the same 1.
        const QStringList cells{"Y", "0x2C2D", "0x12345678", "1", "7"};
        for (int c = 0; c < cells.size(); ++c)
            main.FwMBus_Access->ASG->setCellText(1, c + 1, cells[c]);
        main.FwMBus_Access->ASG->setCellText(1, 1 + AccessKeyEnable, QStringLiteral("N"));
        main.FwMBus_Access->Btn_OK->click();
    });
    main.Btn_wMBus_Access->click();
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    QVERIFY(QFile::exists(ctx.paths.accessFile));

    // Step 4: Update Device, ping, Next, then the updater three times.
    const UpdaterRun runs[] = {
        {"clean", {}, 0},
        {"30% of the datagrams lost", {"--drop", "30", "--seed", "5"}, 0},
        {"silent device", {"--silent"}, 4},
    };
    // Carries the reason out of the lambda, because a QSKIP inside it would leave only the lambda
    // and not the test.
    QString skipped;
    UpdateDeviceDialog *dlg = main.FBootTCP;
    TestUtil::whenShown(dlg, [&] {
        const QStringList octets = address.split(u'.');
        QLineEdit *edits[4] = {dlg->E_IP1, dlg->E_IP2, dlg->E_IP3, dlg->E_IP4};
        // The four edits are filled from the four parts of the simulator's address. The last part
        // gets no dot, as that edit would keep it as text.
        for (int i = 0; i < 4; ++i) {
            edits[i]->clear();
            // The dot of the first three edits is not typed; it moves on.
            QTest::keyClicks(edits[i], octets[i] + (i < 3 ? QStringLiteral(".") : QString()));
        }
        QCOMPARE(dlg->addressText(), address);

        QSignalSpy pinged(dlg, &UpdateDeviceDialog::pingFinished);
        dlg->Btn_Ping->click();
        QVERIFY(pinged.wait(15000));
        // Only a system that refuses the ICMP socket leads to a skip. Another failed ping goes on
        // to the next check and fails there.
        if (dlg->LPing->text() == ctx.lang[TextId::UpdateCheckAddress] &&
            dlg->LPing->toolTip().startsWith(QLatin1String("No ICMP socket"))) {
            skipped = dlg->LPing->toolTip();
            return;
        }
        QCOMPARE(dlg->LPing->text(), QStringLiteral("Device Found!"));
        QCOMPARE(dlg->LPing->palette().color(QPalette::WindowText), QColor(0, 128, 0));

        dlg->Btn_Next->click();
        QVERIFY(dlg->Btn_Update->isVisible());
        QCOMPARE(ctx.settings.deviceAddress, address);
        for (QCheckBox *box : {dlg->CB_Firmware, dlg->CB_Read_Firm, dlg->CB_Conf, dlg->CB_Read_Conf})
            QVERIFY(box->isChecked());

        // Run r uses the folder device-(r + 1), so 1 to 3, while device-0 served the ping. With a
        // folder for each run, a file left by an earlier transfer cannot make a later comparison
        // pass.
        for (int r = 0; r < int(std::size(runs)); ++r) {
            const UpdaterRun &run = runs[r];
            const QString device = folder.file(QStringLiteral("device-%1").arg(r + 1));
            // The running simulator has to give up the address before the next one can take it.
            simulator.stop();
            QVERIFY2(simulator.start(device, run.simulatorOptions, &error, address), qPrintable(error));
            boxes.clear();
            QElapsedTimer clock;
            clock.start();
            dlg->Btn_Update->click();
            // Taken straight after the click, which returns once the updater has ended, so it
            // measures the whole run.
            const qint64 elapsed = clock.elapsed();

            QVERIFY2(dlg->lastUpdate().finished, run.name);
            QVERIFY2(dlg->lastUpdate().exitCode == run.exitCode, run.name);
            QVERIFY2(dlg->Btn_Update->isVisible(), run.name); // still the second page
            // For exit code 0 the device's copies must equal the sent files byte for byte, even
            // with datagrams lost. For code 4 the user must get the message, and within 10
            // seconds.
            if (run.exitCode == 0) {
                QVERIFY2(boxes.boxes.isEmpty(), run.name);
                QCOMPARE(TestUtil::readFile(device + QStringLiteral("/bank.bin")),
                         TestUtil::readFile(ctx.paths.bankBinFile()));
                QCOMPARE(TestUtil::readFile(device + QStringLiteral("/simTalven.sim")), firmware);
            } else {
                QCOMPARE(boxes.last(), QStringLiteral("The update failed: the updater ended with code 4."));
                QVERIFY2(elapsed < 10000, "the window returns within seconds");
            }
        }
        dlg->close();
    });
    main.Btn_CreateBin->click();
    if (!skipped.isEmpty())
        QSKIP(qPrintable(QStringLiteral("this system lets the test open no ICMP socket: ") + skipped));
    QCOMPARE(TestUtil::readFile(ctx.paths.bankBinFile()).size(), 3072);
}

QTEST_MAIN(TestGuiWholeRoad)
#include "tst_wholeroad.moc"
