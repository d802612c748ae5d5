#include "tests/support/TestUtil.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"

#include "session/AppContext.h"
#include "widgets/GlyphButton.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "ping/EchoClient.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// The Update Device dialog with an echo client that answers as told, on a clock of the test's own.
class TestUpdateDeviceDialog : public QObject {
    Q_OBJECT
private slots:
    void opening_data();
    void opening();
    void dotKey();
    void typingReplacesTheAddress();
    void pingThenNext_data();
    void pingThenNext();
    void editAfterPing_data();
    void editAfterPing();
    void addressAsPinged_data();
    void addressAsPinged();
    void optionBoxesKept();
    void retexting();
    void layoutFits_data();
    void layoutFits();
};

namespace {

// The English client area: the dialog is never smaller.
constexpr QSize EnglishClientSize{350, 233};

// Answers every echo at once, or none (reported after the receive time-out), or refuses to send,
// or finds that the system lets it send no echo at all.
class TellingEchoClient : public EchoClient {
public:
    enum Mode { Answers, Silent, Refuses, NotAllowed };
    Mode mode = Answers;
    qint64 now = 0;
    QStringList hosts; // every host an echo went to

    bool send(const QString &host, const QByteArray &, QString *error) override {
        hosts << host;
        setNotAllowed(mode == NotAllowed);
        if (mode == Refuses || mode == NotAllowed) {
            if (error)
                *error = QStringLiteral("No ICMP socket may be opened (test).");
            return false;
        }
        QTimer::singleShot(0, this, [this] {
            now += mode == Answers ? 1 : ReceiveTimeoutMs;
            emit replied(mode == Answers ? 64 : 0);
        });
        return true;
    }
    void cancel() override {}
};

struct Fixture : TestUtil::LanguageFixture {
    TellingEchoClient client;
    std::unique_ptr<UpdateDeviceDialog> dlg;
    explicit Fixture(const QString &language = QString()) : LanguageFixture(language, QStringLiteral("P")) {
        dlg = std::make_unique<UpdateDeviceDialog>(ctx, nullptr);
        dlg->setEchoClient(&client, [this] { return client.now; });
    }
    template <typename T = QWidget> T *child(const char *name) const { return TestUtil::child<T>(*dlg, name); }
    QLineEdit *edit(int i) const {
        return child<QLineEdit>(QStringLiteral("E_IP%1").arg(i).toLatin1().constData());
    }
    QLabel *result() const { return child<QLabel>("LPing"); }
    QList<QCheckBox *> optionBoxes() const {
        return {child<QCheckBox>("CB_Firmware"), child<QCheckBox>("CB_Read_Firm"),
                child<QCheckBox>("CB_Conf"), child<QCheckBox>("CB_Read_Conf")};
    }
    QStringList octets() const {
        return {edit(1)->text(), edit(2)->text(), edit(3)->text(), edit(4)->text()};
    }
    bool firstPage() const {
        for (const char *name : {"L_IP_Address", "E_IP1", "E_IP4", "Label2", "Label4", "L_Ping", "Btn_Ping",
                                 "LPing", "Btn_Cancel", "Btn_Next"})
            if (!child(name)->isVisible())
                return false;
        for (const char *name :
             {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
            if (child(name)->isVisible())
                return false;
        return true;
    }
    bool secondPage() const {
        for (const char *name : {"L_IP_Address", "E_IP1", "E_IP4", "Label3", "L_Ping", "Btn_Ping", "LPing",
                                 "Btn_Cancel", "Btn_Next"})
            if (child(name)->isVisible())
                return false;
        for (const char *name :
             {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
            if (!child(name)->isVisible())
                return false;
        return true;
    }
    void click(const char *name) const { child<QAbstractButton>(name)->click(); }
    void ping() {
        QSignalSpy done(dlg.get(), &UpdateDeviceDialog::pingFinished);
        click("Btn_Ping");
        QVERIFY(done.size() == 1 || done.wait(5000));
    }
};

} // namespace

void TestUpdateDeviceDialog::opening_data() {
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

void TestUpdateDeviceDialog::opening() {
    TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
    QFETCH(QString, stored);
    QFETCH(QStringList, shown);
    Fixture f;
    f.ctx.settings.deviceAddress = stored;
    f.dlg->show();
    QCOMPARE(f.octets(), shown);
    QVERIFY(f.firstPage());
    QCOMPARE(f.child<QLabel>("L_IP_Address")->text(), QStringLiteral("Insert the IP Address of  TalvenGate"));
    QCOMPARE(f.result()->text(), QString());
    QVERIFY(!f.dlg->deviceFound());
    QCOMPARE(f.dlg->objectName(), QStringLiteral("FBootTCP"));
    // In English the dialog has its described client size.
    QCOMPARE(f.dlg->size(), EnglishClientSize);
}

void TestUpdateDeviceDialog::dotKey() {
    Fixture f;
    f.dlg->show();
    QApplication::setActiveWindow(f.dlg.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
    for (int i = 1; i <= 3; ++i) {
        f.edit(i)->clear();
        f.edit(i)->setFocus();
        QTest::keyClicks(f.edit(i), QStringLiteral("1."));
        QCOMPARE(f.edit(i)->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), f.edit(i + 1));
    }
    f.edit(4)->clear();
    QTest::keyClicks(f.edit(4), QStringLiteral("4.5"));
    QCOMPARE(f.edit(4)->text(), QStringLiteral("4.5")); // typed as it is
    QCOMPARE(QApplication::focusWidget(), f.edit(4));
    QCOMPARE(f.dlg->addressText(), QStringLiteral("1.1.1.4.5"));
}

// The dialog opens on the first octet, selected: an address typed at once replaces the stored one.
void TestUpdateDeviceDialog::typingReplacesTheAddress() {
    Fixture f;
    f.ctx.settings.deviceAddress = QStringLiteral("192.168.2.205");
    f.dlg->show();
    QApplication::setActiveWindow(f.dlg.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
    QCOMPARE(QApplication::focusWidget(), f.edit(1));
    QTRY_COMPARE(f.edit(1)->selectedText(), QStringLiteral("192"));
    for (const char *octet : {"127.", "0.", "33."}) {
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(octet));
        QCoreApplication::processEvents(); // the next field selects its text on taking the focus
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QCOMPARE(f.dlg->addressText(), QStringLiteral("127.0.33.5"));
}

void TestUpdateDeviceDialog::pingThenNext_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<TextId>("result");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("box");     // the error box of the ping
    QTest::addColumn<QString>("nextBox"); // that of Next after it
    const QString notInNetwork = QStringLiteral("Device not found in network");
    // Never "check the address": the computer is the reason, what allows it, and the way on.
    const QString notAllowed = QStringLiteral(
        "This computer does not allow the program to ping (send ICMP echo requests); the device address is "
        "not the problem.\n\nTo allow it, an administrator runs: sysctl -w "
        "net.ipv4.ping_group_range=\"0 2147483647\" (see the README).\n\nWithout a ping, the command-line "
        "tool can update the device: talvencfg-cli update CONFIG --address A --no-ping");
    QTest::newRow("found") << int(TellingEchoClient::Answers) << TextId::UpdateDeviceFound
                           << QColor(0, 128, 0) << QString() << QString();
    QTest::newRow("not found") << int(TellingEchoClient::Silent) << TextId::UpdateDeviceNotFound
                               << QColor(255, 0, 0) << QString() << notInNetwork;
    QTest::newRow("client fails")
        << int(TellingEchoClient::Refuses) << TextId::UpdateCheckAddress << QColor(255, 0, 0)
        << QStringLiteral("Error!!! Check the Ip Address\n\nNo ICMP socket may be opened (test).") << notInNetwork;
    QTest::newRow("computer does not allow pinging")
        << int(TellingEchoClient::NotAllowed) << TextId::UpdatePingNotAllowed << QColor(255, 0, 0) << notAllowed
        << notAllowed;
}

void TestUpdateDeviceDialog::pingThenNext() {
    QFETCH(int, mode);
    QFETCH(TextId, result);
    QFETCH(QColor, colour);
    QFETCH(QString, box);
    QFETCH(QString, nextBox);
    Fixture f;
    f.client.mode = TellingEchoClient::Mode(mode);
    MessageRecorder boxes;
    f.dlg->show();
    const QPoint cancelAt = f.child("Btn_Cancel")->pos();
    f.click("Btn_Next"); // before any ping: entry 72 and what to do
    QCOMPARE(boxes.last(),
             QStringLiteral("Device not found in network\n\nPress Ping first: Next needs a ping "
                            "that finds the device."));
    QVERIFY(f.firstPage());
    boxes.clear();

    f.edit(4)->setText(QStringLiteral("7"));
    f.ping();
    QVERIFY(!f.dlg->pingRunning());
    QCOMPARE(f.result()->text(), f.ctx.lang[result]);
    QCOMPARE(f.result()->palette().color(QPalette::WindowText), colour);
    QCOMPARE(f.dlg->deviceFound(), result == TextId::UpdateDeviceFound);
    QCOMPARE(boxes.last(), box);
    boxes.clear();

    f.click("Btn_Next");
    if (result != TextId::UpdateDeviceFound) {
        QCOMPARE(boxes.last(), nextBox);
        QVERIFY(f.firstPage());
        QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("192.168.2.205"));
        return;
    }
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(f.secondPage());
    // The update button takes the place where Cancel stood.
    QCOMPARE(f.child("Btn_Update")->pos(), cancelAt);
    QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("192.168.2.7"));
    // The second page names the device it will update.
    QVERIFY(f.child("L_Device_Address")->isVisible());
    QCOMPARE(f.child<QLabel>("L_Device_Address")->text(), QStringLiteral("TalvenGate: 192.168.2.7"));

    // Reopening starts again on the first page, with the stored address and no result.
    f.dlg->close();
    f.ctx.settings.deviceAddress = QStringLiteral("10.0.0.9");
    f.dlg->show();
    QVERIFY(f.firstPage());
    QCOMPARE(f.octets(), (QStringList{"10", "0", "0", "9"}));
    QCOMPARE(f.result()->text(), QString());
    QVERIFY(!f.dlg->deviceFound());
}

void TestUpdateDeviceDialog::editAfterPing_data() {
    QTest::addColumn<int>("field");
    for (int field = 1; field <= 4; ++field)
        QTest::addRow("E_IP%d", field) << field;
}

// A result holds only for the address that was pinged: editing any octet afterwards empties the
// result, and Next needs a new test.
void TestUpdateDeviceDialog::editAfterPing() {
    QFETCH(int, field);
    Fixture f;
    MessageRecorder boxes;
    f.dlg->show();
    f.ping();
    QVERIFY(f.dlg->deviceFound());
    QCOMPARE(f.result()->text(), QStringLiteral("Device Found!"));

    f.edit(field)->setFocus();
    f.edit(field)->end(false);
    QTest::keyClick(f.edit(field), Qt::Key_Backspace);
    QTest::keyClicks(f.edit(field), QStringLiteral("9"));
    QVERIFY(!f.dlg->deviceFound());
    QCOMPARE(f.result()->text(), QString());
    f.click("Btn_Next"); // the edited address has not been pinged
    QCOMPARE(boxes.last(),
             QStringLiteral("Device not found in network\n\nPress Ping first: Next needs a ping "
                            "that finds the device."));
    QVERIFY(f.firstPage());
    QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("192.168.2.205"));

    // A new test of the edited address lets Next go on, and that address is stored.
    boxes.clear();
    f.ping();
    f.click("Btn_Next");
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(f.secondPage());
    QStringList expected{"192", "168", "2", "205"};
    expected[field - 1].chop(1);
    expected[field - 1] += u'9';
    QCOMPARE(f.ctx.settings.deviceAddress, expected.join(u'.'));
    QCOMPARE(f.client.hosts.last(), expected.join(u'.'));

    // Editing while a test runs stops it without a result.
    Fixture g;
    g.client.mode = TellingEchoClient::Silent;
    g.dlg->show();
    QSignalSpy done(g.dlg.get(), &UpdateDeviceDialog::pingFinished);
    g.click("Btn_Ping");
    QVERIFY(g.dlg->pingRunning());
    QTest::keyClick(g.edit(field), Qt::Key_Backspace);
    QVERIFY(!g.dlg->pingRunning());
    QVERIFY(g.child("Btn_Ping")->isEnabled());
    QTest::qWait(50);
    QCOMPARE(done.size(), 0);
    QCOMPARE(g.result()->text(), QString());
}

void TestUpdateDeviceDialog::addressAsPinged_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("sent"); // pinged, stored and given to the updater; empty: refused
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("leading zeros")   << QStringList{"010", "0", "00", "05"}   << "10.0.0.5"    << "";
    QTest::newRow("hex and blanks")  << QStringList{" $7F", "0x0", "x0", "1 "} << "127.0.0.1"   << "";
    QTest::newRow("multicast")       << QStringList{"224", "0", "0", "1"}     << ""            << "multicast";
    QTest::newRow("broadcast")       << QStringList{"255", "255", "255", "$FF"} << ""          << "broadcast";
    QTest::newRow("unspecified")     << QStringList{"0", "0", "0", "0"}       << ""            << "unspecified";
    QTest::newRow("octet 256")       << QStringList{"10", "0", "0", "256"}    << ""            << "not an IPv4 address";
    QTest::newRow("dot in last")     << QStringList{"1", "1", "1", "4.5"}     << ""            << "not an IPv4 address";
    // clang-format on
}

// The address is read once, as the settings read it; the echo client, the settings and the
// updater all get the same plain dotted decimal text, or nothing is pinged.
void TestUpdateDeviceDialog::addressAsPinged() {
    QFETCH(QStringList, typed);
    QFETCH(QString, sent);
    QFETCH(QString, reason);
    Fixture f;
    MessageRecorder boxes;
    f.dlg->show();
    for (int i = 0; i < 4; ++i)
        f.edit(i + 1)->setText(typed[i]);
    f.ping();
    if (sent.isEmpty()) {
        QVERIFY(f.client.hosts.isEmpty());
        QCOMPARE(f.result()->text(), QStringLiteral("Error!!! Check the Ip Address"));
        QVERIFY2(boxes.last().contains(reason), qPrintable(boxes.last()));
        QVERIFY(!f.dlg->deviceFound());
        return;
    }
    QCOMPARE(f.client.hosts, (QStringList{sent, sent}));
    f.click("Btn_Next");
    QCOMPARE(f.ctx.settings.deviceAddress, sent);
}

void TestUpdateDeviceDialog::optionBoxesKept() {
    Fixture f;
    const QList<QCheckBox *> boxes = f.optionBoxes();
    for (QCheckBox *box : boxes)
        QVERIFY(box->isChecked());
    f.dlg->show();
    // As a user would: through the second page.
    f.ping();
    f.click("Btn_Next");
    QVERIFY(f.secondPage());
    boxes[0]->click();
    boxes[3]->click();
    f.dlg->close();
    f.dlg->show();
    QVERIFY(f.firstPage());
    QVERIFY(!boxes[0]->isChecked());
    QVERIFY(boxes[1]->isChecked());
    QVERIFY(boxes[2]->isChecked());
    QVERIFY(!boxes[3]->isChecked());
}

void TestUpdateDeviceDialog::retexting() {
    Fixture f;
    f.dlg->show();
    f.ctx.lang.applyText(QStringLiteral("STR57 = Aktualisieren\nSTR58 = Adresse von\nSTR60 = Pingen\n"));
    f.dlg->retranslate();
    QCOMPARE(f.dlg->windowTitle(), QStringLiteral("Aktualisieren"));
    QCOMPARE(f.child<QLabel>("L_SW_Desc")->text(), QStringLiteral("Aktualisieren"));
    QCOMPARE(f.child<QAbstractButton>("Btn_Ping")->text(), QStringLiteral("Pingen"));
    // The address prompt follows at the next opening.
    QCOMPARE(f.child<QLabel>("L_IP_Address")->text(), QStringLiteral("Insert the IP Address of  TalvenGate"));
    f.dlg->close();
    f.dlg->show();
    QCOMPARE(f.child<QLabel>("L_IP_Address")->text(), QStringLiteral("Adresse von TalvenGate"));
}

void TestUpdateDeviceDialog::layoutFits_data() {
    TestUtil::addShippedLanguageRows();
}

// In every shipped language and every state, each caption fits and no control covers another;
// the window never gets smaller than in English and keeps its size from state to state.
void TestUpdateDeviceDialog::layoutFits() {
    QFETCH(QString, language);
    Fixture f(language);
    QCOMPARE(f.ctx.settings.language, language);
    MessageRecorder boxes;
    f.dlg->show();
    QVERIFY(f.firstPage());
    const QSize size = f.dlg->size();
    QVERIFY2(size.width() >= EnglishClientSize.width() && size.height() >= EnglishClientSize.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    auto check = [&](const char *state) {
        QCoreApplication::processEvents();
        const QStringList problems = TestUtil::layoutProblems(f.dlg.get());
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(state, problems.join(u'\n'))));
        QCOMPARE(f.dlg->size(), size);
    };
    check("first page");
    if (QTest::currentTestFailed())
        return;
    // Each result in turn, the found device last so that Next goes on.
    for (const auto mode :
         {TellingEchoClient::Refuses, TellingEchoClient::NotAllowed, TellingEchoClient::Silent,
          TellingEchoClient::Answers}) {
        f.client.mode = mode;
        f.ping();
        QVERIFY(!f.result()->text().isEmpty());
        check(qPrintable(f.result()->text()));
        if (QTest::currentTestFailed())
            return;
    }
    f.click("Btn_Next");
    QVERIFY(f.secondPage());
    check("second page");
}

QTEST_MAIN(TestUpdateDeviceDialog)
#include "tst_updatedevicedialog.moc"
