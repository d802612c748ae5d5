#include "tests/support/TestUtil.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"

#include "session/AppContext.h"
#include "widgets/GlyphButton.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "ping/EchoClient.h"
#include "ping/ValidIP.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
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
    void goOnWithoutPing_data();
    void goOnWithoutPing();
    void backKeepsTheAddress_data();
    void backKeepsTheAddress();
    void captionFitsTheTitleBar_data();
    void captionFitsTheTitleBar();
    void pingRefusalNamesTheReadme();
    void promptHasOneBlank_data();
    void promptHasOneBlank();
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
    int reported = 0;  // the echoes reported so far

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
            ++reported;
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
                                 "LPing", "Btn_Cancel"})
            if (!child(name)->isVisible())
                return false;
        for (const char *name : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf",
                                 "Btn_Update", "Btn_Back"})
            if (child(name)->isVisible())
                return false;
        // Next, or in its place the way on without a ping.
        return child("Btn_Next")->isVisible() != child("Btn_No_Ping")->isVisible();
    }
    bool secondPage() const {
        for (const char *name : {"L_IP_Address", "E_IP1", "E_IP4", "Label3", "L_Ping", "Btn_Ping", "LPing",
                                 "Btn_Cancel", "Btn_Next", "Btn_No_Ping"})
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
        QVERIFY(done.size() == 1 || done.wait(30000));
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
    QCOMPARE(f.child<QLabel>("L_IP_Address")->text(), QStringLiteral("Insert the IP Address of TalvenGate"));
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
    QTRY_COMPARE_WITH_TIMEOUT(f.edit(1)->selectedText(), QStringLiteral("192"), 30000);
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
        "net.ipv4.ping_group_range=\"0 2147483647\" (see the README).\n\nOr press \"Go on without ping\": "
        "the update options follow for the address entered, and the updater needs no ping.");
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
    const QPoint nextAt = f.child("Btn_Next")->pos();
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
    // Back takes the place where Cancel stood, the update button Next's.
    QCOMPARE(f.child("Btn_Back")->pos(), cancelAt);
    QCOMPARE(f.child("Btn_Update")->pos(), nextAt);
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
    // The echo sent before the edit is still reported: after that report, no result came.
    QTRY_COMPARE_WITH_TIMEOUT(g.client.reported, 1, 30000);
    QCOMPARE(done.size(), 0);
    QCOMPARE(g.client.hosts.size(), 1);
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
    QCOMPARE(f.child<QLabel>("L_IP_Address")->text(), QStringLiteral("Insert the IP Address of TalvenGate"));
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

void TestUpdateDeviceDialog::goOnWithoutPing_data() {
    TestUtil::addShippedLanguageRows();
}

// Where this computer allows no ping, the message says why, how to allow it and the way on, which
// the first page then offers: the options page for the address typed, read as a ping reads it;
// an address that is none is refused as at a ping. An edit keeps the offer: the computer, not the
// address, stopped the test.
void TestUpdateDeviceDialog::goOnWithoutPing() {
    QFETCH(QString, language);
    Fixture f(language);
    const LanguageTable &t = f.ctx.lang;
    MessageRecorder boxes;
    f.dlg->show();
    auto *noPing = f.child<QAbstractButton>("Btn_No_Ping");
    QVERIFY(!noPing->isVisible());
    for (int i = 1; i <= 4; ++i)
        f.edit(i)->setText(QStringList{"127", "0", "0", "9"}[i - 1]);
    f.client.mode = TellingEchoClient::NotAllowed;
    f.ping();
    QCOMPARE(f.result()->text(), t[TextId::UpdatePingNotAllowed]);
    QVERIFY(noPing->isVisible());
    QCOMPARE(noPing->text(), t[TextId::UpdateGoOnWithoutPing]);
    QCOMPARE(noPing->accessibleName(), t[TextId::UpdateGoOnWithoutPing]);
    const QString message = t[TextId::UpdatePingNotAllowedReason] + QStringLiteral("\n\n") +
                            t[TextId::UpdatePingNotAllowedHowToAllow] + QStringLiteral("\n\n") +
                            t[TextId::UpdatePingNotAllowedGoOn].arg(t[TextId::UpdateGoOnWithoutPing]);
    QCOMPARE(boxes.last(), message);
    // Never the command line's way in the window's words.
    QVERIFY2(!boxes.last().contains(QLatin1String("talvencfg-cli")), qPrintable(boxes.last()));
    boxes.clear();
    f.click("Btn_Next");
    QCOMPARE(boxes.last(), message);
    QVERIFY(f.firstPage());
    boxes.clear();

    // An address that is none is refused, as at a ping, and nothing is stored.
    f.edit(4)->setText(QStringLiteral("256"));
    QVERIFY(noPing->isVisible());
    noPing->click();
    QString address;
    QString reason;
    QVERIFY(!deviceAddress(t, QStringLiteral("127.0.0.256"), &address, &reason));
    QCOMPARE(boxes.last(), t[TextId::UpdateCheckAddress] + QStringLiteral("\n\n") + reason);
    QCOMPARE(f.result()->text(), t[TextId::UpdateCheckAddress]);
    QVERIFY(f.firstPage());
    QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("192.168.2.205"));
    boxes.clear();

    // A good one leads on, read as a ping reads it, and is stored; no echo was sent for it.
    f.edit(4)->setText(QStringLiteral("010"));
    QVERIFY(noPing->isVisible());
    const int echoes = int(f.client.hosts.size());
    noPing->click();
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(f.secondPage());
    QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("127.0.0.10"));
    QCOMPARE(f.child<QLabel>("L_Device_Address")->text(), QStringLiteral("TalvenGate: 127.0.0.10"));
    QCOMPARE(int(f.client.hosts.size()), echoes);

    // A ping that is allowed again takes the offer away; so does a new opening.
    f.click("Btn_Back");
    f.client.mode = TellingEchoClient::Answers;
    f.ping();
    QVERIFY(!noPing->isVisible());
    f.client.mode = TellingEchoClient::NotAllowed;
    f.ping();
    QVERIFY(noPing->isVisible());
    f.dlg->close();
    f.dlg->show();
    QVERIFY(!noPing->isVisible());
}

void TestUpdateDeviceDialog::backKeepsTheAddress_data() {
    TestUtil::addShippedLanguageRows();
}

// The options page has Back, to the address as it was pinged; Next leads on again without a new
// ping, and the window keeps its size.
void TestUpdateDeviceDialog::backKeepsTheAddress() {
    QFETCH(QString, language);
    Fixture f(language);
    MessageRecorder boxes;
    f.dlg->show();
    for (int i = 1; i <= 4; ++i)
        f.edit(i)->setText(QStringList{"127", "0", "0", "33"}[i - 1]);
    f.ping();
    f.click("Btn_Next");
    QVERIFY(f.secondPage());
    auto *back = f.child<QAbstractButton>("Btn_Back");
    QVERIFY(back->isVisible());
    QCOMPARE(back->text(), f.ctx.lang[TextId::UpdateBack]);
    QVERIFY(!f.child("Btn_Close")->isVisible());
    const QSize size = f.dlg->size();
    back->click();
    QVERIFY(f.firstPage());
    QVERIFY(!back->isVisible());
    QCOMPARE(f.octets(), (QStringList{"127", "0", "0", "33"}));
    QCOMPARE(f.result()->text(), f.ctx.lang[TextId::UpdateDeviceFound]);
    QVERIFY(f.dlg->deviceFound());
    const int echoes = int(f.client.hosts.size());
    f.click("Btn_Next");
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(f.secondPage());
    QCOMPARE(int(f.client.hosts.size()), echoes);
    QCOMPARE(f.ctx.settings.deviceAddress, QStringLiteral("127.0.0.33"));
    QCoreApplication::processEvents();
    QCOMPARE(f.dlg->size(), size);
    const QStringList problems = TestUtil::layoutProblems(f.dlg.get());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestUpdateDeviceDialog::captionFitsTheTitleBar_data() {
    TestUtil::addShippedLanguageRows();
}

// A title bar shows the caption beside the window's icon and its buttons, in the system's font:
// the window is as wide in every language, so no caption may be much wider than the English one,
// which fits.
void TestUpdateDeviceDialog::captionFitsTheTitleBar() {
    TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
    QFETCH(QString, language);
    Fixture f(language);
    Fixture english(QStringLiteral("English"));
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int width = metrics.horizontalAdvance(f.dlg->windowTitle());
    const int englishWidth = metrics.horizontalAdvance(english.dlg->windowTitle());
    const QString shown =
        QStringLiteral("\"%1\": %2 px, English %3 px").arg(f.dlg->windowTitle()).arg(width).arg(englishWidth);
    QVERIFY2(width <= englishWidth * 105 / 100, qPrintable(shown));
}

// An installed copy's refusal of the ping names the README it installed, which says how to allow
// the ping on each system.
void TestUpdateDeviceDialog::pingRefusalNamesTheReadme() {
#ifndef Q_OS_LINUX
    QSKIP("only the Linux package installs the README in a documentation folder");
#endif
    Fixture f;
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString program = prefix.filePath(QStringLiteral("lib/talvencfg"));
    const QString readme = prefix.filePath(QStringLiteral("share/doc/talvencfg/README.md"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(QFileInfo(readme).path()));
    for (const QString &file : {readme, AppPaths::join(program, AppPaths::InstalledMarkerName)})
        TestUtil::writeFile(file, "x");
    f.ctx.paths.programDir = program;
    MessageRecorder boxes;
    f.dlg->show();
    f.client.mode = TellingEchoClient::NotAllowed;
    f.ping();
    const LanguageTable &t = f.ctx.lang;
    QCOMPARE(boxes.last(), t[TextId::UpdatePingNotAllowedReason] + QStringLiteral("\n\n") +
                               t[TextId::UpdatePingNotAllowedHowToAllow] + u' ' +
                               t[TextId::UpdatePingNotAllowedReadme].arg(QDir::cleanPath(readme)) +
                               QStringLiteral("\n\n") +
                               t[TextId::UpdatePingNotAllowedGoOn].arg(t[TextId::UpdateGoOnWithoutPing]));
}

void TestUpdateDeviceDialog::promptHasOneBlank_data() {
    TestUtil::addShippedLanguageRows();
}

// The address prompt ends in a blank in every language (a window that joins it relies on that):
// the device's name follows one blank after it, never two.
void TestUpdateDeviceDialog::promptHasOneBlank() {
    QFETCH(QString, language);
    Fixture f(language);
    f.dlg->show();
    const QString prompt = f.child<QLabel>("L_IP_Address")->text();
    QVERIFY2(!prompt.contains(QLatin1String("  ")), qPrintable(prompt));
    QCOMPARE(prompt, f.ctx.lang[TextId::UpdateAddressOf].trimmed() + QStringLiteral(" TalvenGate"));
    QVERIFY2(!f.edit(1)->accessibleName().contains(QLatin1String("  ")), qPrintable(f.edit(1)->accessibleName()));
}

TALVEN_TEST_MAIN(TestUpdateDeviceDialog)
#include "tst_updatedevicedialog.moc"
