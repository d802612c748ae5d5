/*
 * Checks how the dialog loads a stored address, takes typed octets, reports a ping and moves from
 * its first page to its second. Each test builds its own Fixture, which joins a temporary program
 * folder, the context, the scripted client and the dialog. A test changes the stored address, the
 * client's mode or the language texts, shows the dialog, and reads back its widgets, settings and
 * recorded boxes. The stored address must be set before show(), because the edits are filled then
 * and not when the dialog is created.
 */
#include "tests/support/TestUtil.h"

#include "common/ui/GlyphButton.h"
#include "tests/support/MessageRecorder.h"
#include "common/AppContext.h"
#include "update/EchoClient.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// The Update Device dialog with an echo client that answers as told, on a clock of the test's own.
class TestGuiBootTCP : public QObject {
    Q_OBJECT
private slots:
    void opening_data();
    void opening();
    void dotKey();
    void pingThenNext_data();
    void pingThenNext();
    void optionBoxesKept();
    void retexting();
};

namespace {

// Answers every echo at once, or none (reported after the receive time-out), or refuses to send.
class TellingEchoClient : public EchoClient {
public:
    enum Mode { Answers, Silent, Refuses };
    Mode mode = Answers;
    // The time in milliseconds that the dialog reads through the function given to setEchoClient.
    // It moves only when an echo is reported, so the results do not depend on the speed of the
    // machine.
    qint64 now = 0;

    bool send(const QString &, const QByteArray &, QString *error) override {
        // A refusal is told by the return value and the error text alone; replied is not emitted
        // for it.
        if (mode == Refuses) {
            if (error)
                *error = QStringLiteral("No ICMP socket may be opened (test).");
            return false;
        }
        // The report comes from the event loop, so send() has returned true before replied is
        // emitted. The clock moves first: a slot that reads it sees 1 ms for an answer, or the
        // whole time-out for silence, without the test waiting that long.
        QTimer::singleShot(0, this, [this] {
            now += mode == Answers ? 1 : ReceiveTimeoutMs;
            emit replied(mode == Answers ? 64 : 0);
        });
        return true;
    }
    void cancel() override {}
};

// Members are destroyed in reverse order, so the dialog goes first, while the context and the
// client it was given still exist. Keep dlg last.
struct Fixture {
    TestUtil::ProgramFolder folder;
    AppContext ctx;
    TellingEchoClient client;
    std::unique_ptr<UpdateDeviceDialog> dlg;
    Fixture() {
        ctx.startUp(folder.path());
        ctx.paths.setProject(QStringLiteral("P"));
        dlg = std::make_unique<UpdateDeviceDialog>(ctx, nullptr);
        // The lambda holds the Fixture's own address, so a Fixture has to stay where it was built.
        dlg->setEchoClient(&client, [this] { return client.now; });
    }
    QStringList octets() const {
        return {dlg->E_IP1->text(), dlg->E_IP2->text(), dlg->E_IP3->text(), dlg->E_IP4->text()};
    }
    bool firstPage() const {
        return dlg->E_IP1->isVisible() && dlg->Btn_Ping->isVisible() && dlg->Btn_Next->isVisible() &&
               dlg->Btn_Cancel->isVisible() && !dlg->CB_Firmware->isVisible() &&
               !dlg->Btn_Update->isVisible();
    }
    // The spy is set up before the click because pingFinished may come during it. Waiting for a
    // signal that has already arrived would run into the 5 seconds, hence the look at size()
    // first.
    void ping() {
        QSignalSpy done(dlg.get(), &UpdateDeviceDialog::pingFinished);
        dlg->Btn_Ping->click();
        QVERIFY(done.size() == 1 || done.wait(5000));
    }
};

} // namespace

void TestGuiBootTCP::opening_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("shown");
    const QStringList kept{"0", "0", "0", "0"}; // the texts at creation
    QTest::newRow("default") << "192.168.2.205" << QStringList{"192", "168", "2", "205"};
    QTest::newRow("blanks around parts") << " 10 . 1. 2 .3 " << QStringList{"10", "1", "2", "3"};
    QTest::newRow("two dots") << "10.0.0" << kept;
    QTest::newRow("five parts") << "1.2.3.4.5" << kept;
    QTest::newRow("octet 256") << "1.2.3.256" << kept;
    QTest::newRow("letters") << "a.b.c.d" << kept;
    QTest::newRow("empty") << "" << kept;
}

void TestGuiBootTCP::opening() {
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    Fixture f;
    f.ctx.settings.deviceAddress = stored;
    f.dlg->show();
    QCOMPARE(f.octets(), shown);
    QVERIFY(f.firstPage());
    QCOMPARE(f.dlg->L_IP_Address->text(), QStringLiteral("Insert the IP Address of  TalvenGate"));
    QCOMPARE(f.dlg->LPing->text(), QString());
    QVERIFY(!f.dlg->Esegui_Ping);
    QCOMPARE(f.dlg->size(), QSize(UpdateDeviceDialog::ClientWidth, UpdateDeviceDialog::ClientHeight));
}

void TestGuiBootTCP::dotKey() {
    Fixture f;
    f.dlg->show();
    // The focus checks below need an active window, since focusWidget() gives the focus within the
    // application's active window.
    QApplication::setActiveWindow(f.dlg.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
    QLineEdit *edits[4] = {f.dlg->E_IP1, f.dlg->E_IP2, f.dlg->E_IP3, f.dlg->E_IP4};
    for (int i = 0; i < 3; ++i) {
        edits[i]->clear();
        edits[i]->setFocus();
        QTest::keyClicks(edits[i], QStringLiteral("1."));
        QCOMPARE(edits[i]->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), edits[i + 1]);
    }
    // The last edit has no next one to move to, so its dot stays in the text, and addressText()
    // joins 1, 1, 1 and 4.5 into what looks like five parts.
    edits[3]->clear();
    QTest::keyClicks(edits[3], QStringLiteral("4.5"));
    QCOMPARE(edits[3]->text(), QStringLiteral("4.5")); // typed as it is
    QCOMPARE(f.dlg->addressText(), QStringLiteral("1.1.1.4.5"));
}

void TestGuiBootTCP::pingThenNext_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<TextId>("result");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("box"); // the error box of the ping, then that of Next
    QTest::newRow("found") << int(TellingEchoClient::Answers) << TextId::UpdateDeviceFound << QColor(0, 128, 0) << QString();
    QTest::newRow("not found") << int(TellingEchoClient::Silent) << TextId::UpdateDeviceNotFound << QColor(255, 0, 0) << QString();
    QTest::newRow("client fails")
        << int(TellingEchoClient::Refuses) << TextId::UpdateCheckAddress << QColor(255, 0, 0)
        << QStringLiteral("Error!!! Check the Ip Address\n\nNo ICMP socket may be opened (test).");
}

void TestGuiBootTCP::pingThenNext() {
    QFETCH(int, mode);
    QFETCH(TextId, result);
    QFETCH(QColor, colour);
    QFETCH(QString, box);
    Fixture f;
    f.client.mode = TellingEchoClient::Mode(mode);
    MessageRecorder boxes;
    f.dlg->show();
    f.dlg->Btn_Next->click(); // before any ping
    QCOMPARE(boxes.last(), QStringLiteral("Device not found in network"));
    QVERIFY(f.firstPage());
    boxes.clear();

    // The typed address now differs from the stored one in its last part, 7 against 205, so the
    // checks after Next can tell whether it was saved.
    f.dlg->E_IP4->setText(QStringLiteral("7"));
    f.ping();
    QCOMPARE(f.dlg->LPing->text(), f.ctx.lang[result]);
    QCOMPARE(f.dlg->LPing->palette().color(QPalette::WindowText), colour);
    QCOMPARE(f.dlg->Esegui_Ping, result == TextId::UpdateDeviceFound);
    // An empty `box` stands for no message: a device that stays silent is reported in the label
    // only, while a client that cannot send also raises a box.
    QCOMPARE(boxes.last(), box);
    boxes.clear();

    f.dlg->Btn_Next->click();
    if (result != TextId::UpdateDeviceFound) {
        QCOMPARE(boxes.last(), QStringLiteral("Device not found in network"));
        QVERIFY(f.firstPage());
        // A ping alone does not save the address; it is stored only when Next leads to the second
        // page.
        QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("192.168.2.205"));
        return;
    }
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(f.dlg->Btn_Update->isVisible() && f.dlg->CB_Read_Conf->isVisible() &&
            !f.dlg->Btn_Cancel->isVisible());
    QCOMPARE(f.dlg->Btn_Update->pos(), QPoint(16, 6));
    QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("192.168.2.7"));

    // Reopening starts again on the first page, with the stored address and no result.
    f.dlg->close();
    f.ctx.settings.deviceAddress = QStringLiteral("10.0.0.9");
    f.dlg->show();
    QVERIFY(f.firstPage());
    QCOMPARE(f.octets(), (QStringList{"10", "0", "0", "9"}));
    QCOMPARE(f.dlg->LPing->text(), QString());
    QVERIFY(!f.dlg->Esegui_Ping);
}

// The ticks survive closing and reopening, unlike the address and the ping result, which are set
// afresh at each opening.
void TestGuiBootTCP::optionBoxesKept() {
    Fixture f;
    for (QCheckBox *box : {f.dlg->CB_Firmware, f.dlg->CB_Read_Firm, f.dlg->CB_Conf, f.dlg->CB_Read_Conf})
        QVERIFY(box->isChecked());
    f.dlg->show();
    f.dlg->CB_Firmware->setChecked(false);
    f.dlg->CB_Read_Conf->setChecked(false);
    f.dlg->close();
    f.dlg->show();
    QVERIFY(!f.dlg->CB_Firmware->isChecked());
    QVERIFY(f.dlg->CB_Read_Firm->isChecked());
    QVERIFY(f.dlg->CB_Conf->isChecked());
    QVERIFY(!f.dlg->CB_Read_Conf->isChecked());
}

void TestGuiBootTCP::retexting() {
    Fixture f;
    f.dlg->show();
    f.ctx.lang.applyText(QStringLiteral("STR57 = Aktualisieren\nSTR58 = Adresse von\nSTR60 = Pingen\n"));
    // The new texts reach the title and the ping button only through this call.
    f.dlg->retranslate();
    QCOMPARE(f.dlg->windowTitle(), QStringLiteral("Aktualisieren"));
    QCOMPARE(f.dlg->Btn_Ping->text(), QStringLiteral("Pingen"));
    // The address prompt follows at the next opening.
    QCOMPARE(f.dlg->L_IP_Address->text(), QStringLiteral("Insert the IP Address of  TalvenGate"));
    f.dlg->close();
    f.dlg->show();
    QCOMPARE(f.dlg->L_IP_Address->text(), QStringLiteral("Adresse von TalvenGate"));
}

QTEST_MAIN(TestGuiBootTCP)
#include "tst_updatedevicedialog.moc"
