#include "tests/support/TestUtil.h"
#include "common/ui/GlyphButton.h"
#include "tests/support/gui/MessageRecorder.h"
#include "common/ui/FoldButton.h"
#include "comm/ui/CommSettingsDialog.h"
#include "common/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// A program folder with the current configuration "Plant".
struct Fixture : TestUtil::CurrentConfiguration {
    QString parGen() const { return ctx.paths.parGenFile; }
};

QLineEdit *edit(CommSettingsDialog &dlg, const QString &name) {
    auto *e = dlg.findChild<QLineEdit *>(name);
    if (!e)
        qFatal("no edit %s", qPrintable(name));
    return e;
}

// "E_Eth_IP3=256" pairs typed into the edits.
void type(CommSettingsDialog &dlg, const QStringList &assignments) {
    for (const QString &assignment : assignments)
        edit(dlg, assignment.section(QLatin1Char('='), 0, 0))
            ->setText(assignment.section(QLatin1Char('='), 1));
}

CommSettings readBack(const QString &path) {
    CommSettings settings;
    QString error;
    if (!CommSettings::read(path, &settings, &error))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(error));
    return settings;
}

} // namespace

class TestGuiParGen : public QObject {
    Q_OBJECT
private slots:
    void openingWithoutFileShowsDefaults() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        QCOMPARE(dlg.E_Eth_IP4->text(), QStringLiteral("10")); // the values before the first opening
        QVERIFY(!dlg.Is_Change);
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(dlg.settingsFromControls(), CommSettings::defaults());
        QCOMPARE(dlg.CB_wMBus_Mode->currentText(), QStringLiteral("S"));
        QCOMPARE(dlg.CB_wMBus_Radio_Channel->count(), 9);
        QCOMPARE(dlg.CB_wMBus_Radio_Channel->currentText(), QStringLiteral("1a @ 4800 bps"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(dlg.L_wMBus_Radio_Channel->text(), QStringLiteral("Radio Channel"));
        QVERIFY(!dlg.Is_Change);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void collapseGeometry_data() {
        QTest::addColumn<bool>("collapseWMBus");
        QTest::addColumn<bool>("collapseEthernet");
        QTest::addColumn<int>("ethernetTop");
        QTest::addColumn<int>("buttonsTop");
        QTest::addColumn<int>("clientHeight");
        QTest::newRow("both expanded") << false << false << 311 << 604 << 645;
        QTest::newRow("wM-Bus collapsed") << true << false << 111 << 404 << 445;
        QTest::newRow("Ethernet collapsed") << false << true << 311 << 350 << 391;
        QTest::newRow("both collapsed") << true << true << 111 << 150 << 191;
    }
    void collapseGeometry() {
        QFETCH(bool, collapseWMBus);
        QFETCH(bool, collapseEthernet);
        QFETCH(int, ethernetTop);
        QFETCH(int, buttonsTop);
        QFETCH(int, clientHeight);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        if (collapseWMBus)
            dlg.Btn_wMBus_Collapse->click();
        if (collapseEthernet)
            dlg.Btn_Ethernet_Collapse->click();
        auto check = [&] {
            QCOMPARE(dlg.GB_wMBus->y(), 70);
            QCOMPARE(dlg.GB_Ethernet->y(), ethernetTop);
            QCOMPARE(dlg.Btn_OK->y(), buttonsTop);
            QCOMPARE(dlg.Btn_Cancel->y(), buttonsTop);
            QCOMPARE(dlg.size(), QSize(312, clientHeight));
            QCOMPARE(dlg.Btn_wMBus_Expande->isVisible(), collapseWMBus);
            QCOMPARE(dlg.Btn_wMBus_Collapse->isVisible(), !collapseWMBus);
            QCOMPARE(dlg.Btn_Ethernet_Expande->isVisible(), collapseEthernet);
            QCOMPARE(dlg.CB_wMBus_Mode->isVisible(), !collapseWMBus);
            QCOMPARE(dlg.L_Eth_IP->isVisible(), !collapseEthernet);
        };
        check();
        // The state lasts over closing and opening again.
        dlg.reject();
        dlg.show();
        check();
        // Expanding restores the full window.
        if (collapseWMBus)
            dlg.Btn_wMBus_Expande->click();
        if (collapseEthernet)
            dlg.Btn_Ethernet_Expande->click();
        QCOMPARE(dlg.size(), QSize(312, 645));
        QVERIFY(dlg.CB_wMBus_Mode->isVisible());
    }

    void validation_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<std::optional<TextId>>("failure"); // none: saved
        QTest::newRow("256 in IP 3") << QStringList{"E_Eth_IP3=256"} << false << std::optional(TextId::CommErrorIp3);
        QTest::newRow("empty IP 1") << QStringList{"E_Eth_IP1="} << false << std::optional(TextId::CommErrorIp1);
        QTest::newRow("letters in mask 4") << QStringList{"E_Eth_SM4=abc"} << false << std::optional(TextId::CommErrorMask4);
        QTest::newRow("0 and 255 pass") << QStringList{"E_Eth_IP1=0", "E_Eth_IP2=255"} << false << std::optional<TextId>();
        QTest::newRow("port 10000") << QStringList{"E_Eth_PORT=10000"} << false << std::optional(TextId::CommErrorPort);
        QTest::newRow("port 0") << QStringList{"E_Eth_PORT=0"} << false << std::optional(TextId::CommErrorPort);
        QTest::newRow("port 65536") << QStringList{"E_Eth_PORT=65536"} << false << std::optional(TextId::CommErrorPort);
        QTest::newRow("port 9999, hex octet")
            << QStringList{"E_Eth_PORT=9999", "E_Eth_IP4=0xFF"} << false << std::optional<TextId>();
        QTest::newRow("two bad fields: first reported")
            << QStringList{"E_Eth_IP_Comp4=300", "E_Eth_SM2=x"} << false << std::optional(TextId::CommErrorMask2);
        QTest::newRow("gateway used: letters fail") << QStringList{"E_Eth_GAT2=abc"} << true << std::optional(TextId::CommErrorGateway2);
        QTest::newRow("gateway not used: letters pass")
            << QStringList{"E_Eth_GAT1=abc", "E_Eth_GAT4="} << false << std::optional<TextId>();
    }
    void validation() {
        QFETCH(QStringList, typed);
        QFETCH(bool, gateway);
        QFETCH(std::optional<TextId>, failure);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        type(dlg, typed);
        dlg.CB_Eth_EN_GAT->setChecked(gateway);
        const CommSettings typedSettings = dlg.settingsFromControls();
        dlg.Btn_OK->click();
        if (!failure) {
            QVERIFY(boxes.boxes.isEmpty());
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(readBack(f.parGen()), typedSettings); // saved exactly as typed
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
            QCOMPARE(boxes.boxes[0].text, f.ctx.lang[*failure]);
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.settingsFromControls(), typedSettings);
            QVERIFY(!QFile::exists(f.parGen()));
        }
    }

    void cancel_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("no change: closes without asking") << false << false << false << true;
        QTest::newRow("change, No: stays open") << true << false << true << false;
        QTest::newRow("change, Yes: closes") << true << true << true << true;
    }
    void cancel() {
        QFETCH(bool, change);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(answer);
        dlg.show();
        if (change)
            dlg.CB_wMBus_RSSI->click();
        dlg.Btn_Cancel->click();
        QCOMPARE(boxes.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Do you want to exit without saving changes?"));
        }
        QCOMPARE(dlg.isVisible(), !closed);
        if (closed)
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.CB_wMBus_RSSI->isChecked(), change); // No keeps the edit
        QVERIFY(!QFile::exists(f.parGen()));
    }

    void closeBoxClosesWithoutAsking() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(false);
        dlg.show();
        dlg.E_Eth_PORT->setText(QStringLiteral("2000"));
        QVERIFY(dlg.close());
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(f.parGen()));
    }

    void malformedFileKeepsTheFields() {
        Fixture f;
        TestUtil::writeFile(
            f.parGen(),
            "<Par_Gen><Ethernet_IP1>10</Ethernet_IP1><Ethernet_PORT>010</Ethernet_PORT></Par_Gen>");
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(dlg.E_Eth_IP1->text(), QStringLiteral("10"));
        QCOMPARE(dlg.E_Eth_PORT->text(), QStringLiteral("010"));
        dlg.E_Eth_IP2->setText(QStringLiteral("20"));
        QVERIFY(dlg.Is_Change);
        dlg.close();

        const QByteArray broken = "<Par_Gen><Ethernet_IP1>99</Ethernet_IP1";
        TestUtil::writeFile(f.parGen(), broken);
        dlg.show();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QVERIFY(!boxes.boxes[0].text.isEmpty());
        QCOMPARE(dlg.E_Eth_IP1->text(), QStringLiteral("10"));
        QCOMPARE(dlg.E_Eth_IP2->text(), QStringLiteral("20"));
        QVERIFY(dlg.Is_Change);
        QCOMPARE(TestUtil::readFile(f.parGen()), broken);
    }

    void modeOutsideTheListWritesMinusOne() {
        Fixture f;
        TestUtil::writeFile(
            f.parGen(),
            "<Par_Gen><wMBus_Mode>7</wMBus_Mode><wMBus_Radio_Channel>8</wMBus_Radio_Channel></Par_Gen>");
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(dlg.CB_wMBus_Mode->currentIndex(), -1);
        QCOMPARE(dlg.CB_wMBus_Radio_Channel->currentText(), QStringLiteral("2b @ 4800 bps"));
        dlg.Btn_OK->click();
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(TestUtil::readFile(f.parGen()).contains("<wMBus_Mode>-1</wMBus_Mode>"));
        QCOMPARE(readBack(f.parGen()).radioChannel, 8);
    }

    void failedSaveKeepsTheDialogOpen() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        dlg.E_Eth_IP4->setText(QStringLiteral("77"));
        QVERIFY(QDir(f.ctx.paths.projectDir).removeRecursively()); // the configuration folder is gone
        dlg.Btn_OK->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QVERIFY(!boxes.boxes[0].text.isEmpty());
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.E_Eth_IP4->text(), QStringLiteral("77"));
    }

    void dotKey_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("text"); // of `from` after the key
        QTest::newRow("IP 4 to mask 1") << "E_Eth_IP4"
                                        << "E_Eth_SM1"
                                        << "5";
        QTest::newRow("mask 4 to gateway 1") << "E_Eth_SM4"
                                             << "E_Eth_GAT1"
                                             << "0";
        QTest::newRow("end of the first chain") << "E_Eth_GAT4"
                                                << "E_Eth_GAT4"
                                                << "1";
        QTest::newRow("companion 1 to 2") << "E_Eth_IP_Comp1"
                                          << "E_Eth_IP_Comp2"
                                          << "192";
        QTest::newRow("end of the second chain") << "E_Eth_IP_Comp4"
                                                 << "E_Eth_IP_Comp4"
                                                 << "10";
        QTest::newRow("port takes the dot") << "E_Eth_PORT"
                                            << "E_Eth_PORT"
                                            << "10001.";
    }
    void dotKey() {
        QFETCH(QString, from);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit *source = edit(dlg, from);
        source->setFocus();
        source->end(false);
        QTest::keyClick(source, Qt::Key_Period);
        QCOMPARE(source->text(), text);
        QCOMPARE(dlg.focusWidget(), edit(dlg, focus));
    }

    void activationMovesTheWindowBelowTheScreenTop() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        dlg.move(40, -60);
        dlg.FormActivate();
        QCOMPARE(dlg.frameGeometry().top(), 0);
    }
};

QTEST_MAIN(TestGuiParGen)
#include "tst_commsettingsdialog.moc"
