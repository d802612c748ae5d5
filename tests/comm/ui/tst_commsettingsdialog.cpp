/*
 * Drives a CommSettingsDialog through its widgets, found by object name, and checks what the user
 * would see and what ends up in ParGen.xml. Each test builds its own fixture and dialog, so the
 * tests share no state and can run in any order. The usual path is fixture, dialog,
 * MessageRecorder, show(), edits, a click on OK or Cancel, then a comparison of the recorded
 * boxes, the window and the file. The recorder has to exist before the step that may raise a
 * message, and show() comes before the edits because opening loads the file into the fields.
 */
#include "comm/ui/CommSettingsDialog.h"
#include "widgets/WindowStyle.h"
#include "session/AppContext.h"
#include "config/ConfigLock.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/TestUtil.h"
#include "tests/support/UnreadableName.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <tuple>

using TestUtil::child;

namespace {

// A program folder with the current configuration "Plant".
struct Fixture : TestUtil::CurrentConfiguration {
    // Path of the settings file of the current configuration. The fixture starts without this
    // file, which is why several tests take its mere existence as proof that something was saved.
    QString parGen() const { return ctx.paths.parGenFile(); }
};

// The lookup goes by object name, so renaming a widget in the dialog breaks the tests at run time,
// not at compile time. The callers use the result without a null check.
QLineEdit *edit(const QWidget &dlg, const QString &name) {
    return child<QLineEdit>(dlg, name);
}

QCheckBox *checkBox(const QWidget &dlg, const QString &name) {
    return child<QCheckBox>(dlg, name);
}

QComboBox *combo(const QWidget &dlg, const QString &name) {
    return child<QComboBox>(dlg, name);
}

// click() runs the button's handlers before it returns, so a test can look at the boxes, the
// window and the file on the next line without waiting for events.
void click(const QWidget &dlg, const QString &name) {
    child<QAbstractButton>(dlg, name)->click();
}

// "E_Eth_IP3=256" pairs typed into the edits.
void type(const QWidget &dlg, const QStringList &assignments) {
    // Only the first '=' splits the pair, and the text after it may be empty: "E_Eth_IP1=" clears
    // the field. setText() replaces the whole content without key events, so the handling of
    // single keys is not exercised here; dotKey() and portStopsAtFiveCharacters() send real keys
    // for that.
    for (const QString &assignment : assignments)
        edit(dlg, assignment.section(QLatin1Char('='), 0, 0))
            ->setText(assignment.section(QLatin1Char('='), 1));
}

// Reads the saved file with the program's own reader, so that it can be compared with
// settingsFromControls(). The QtTest macros leave a function with a plain return and cannot be
// used in one that returns a value, so a file that cannot be read ends the whole test program
// instead.
CommSettings readBack(const QString &path) {
    CommSettings settings;
    QString error;
    if (!CommSettings::read(path, &settings, &error))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(error));
    return settings;
}

// The rectangle of `w` in the coordinates of its window.
QRect inWindow(const QWidget *w) {
    // Rectangles of widgets with different parents can only be compared in a common system, and
    // geometry() is relative to the direct parent.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The two groups, the buttons that fold them and controls that only an unfolded group shows.
struct Group {
    // These are object names, looked up with child(), and have to match the dialog letter for
    // letter, including "Expande".
    const char *box;
    const char *collapse;
    const char *expand;
    QStringList inside;
};
const Group WMBus{"GB_wMBus",
                  "Btn_wMBus_Collapse",
                  "Btn_wMBus_Expande",
                  {"L_wMBus_Mode", "CB_wMBus_Mode", "CB_wMBus_Radio_Channel", "CB_wMBus_Len"}};
const Group Ethernet{"GB_Ethernet",
                     "Btn_Ethernet_Collapse",
                     "Btn_Ethernet_Expande",
                     {"L_Eth_IP", "E_Eth_IP1", "E_Eth_PORT", "CB_Eth_EN_GAT", "E_Eth_IP_Comp4"}};

// Folds or unfolds `group` with the one of its two buttons that is shown.
void setFolded(const QWidget &dlg, const Group &group, bool folded) {
    // A hidden button means that the group is already in the wanted state, so asking for the same
    // state twice changes nothing. The dialog has to be shown first: before that no button counts
    // as visible and the call would do nothing.
    auto *button = child<QAbstractButton>(dlg, folded ? group.collapse : group.expand);
    if (button->isVisible())
        button->click();
}

} // namespace

// QtTest runs each private slot as a test and calls a slot whose name ends in _data first to get
// the rows. A column has to be fetched under the same name and with the same type it was added
// with.
class TestCommSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    // Unfolded, in every language and on whatever screen the test runs (also 1240×980 at 100 %, 125 %
    // and 150 %): the window lies within the screen's free area with OK and Cancel in it, and where
    // the screen is too low the groups scroll between the title and the buttons, every field still
    // reachable and no caption cut.
    void fitsTheScreen_data() { TestUtil::addShippedLanguageRows(); }
    void fitsTheScreen() {
        QFETCH(QString, language);
        // The fixture is declared before the dialog and so is destroyed after it, which keeps the
        // context it handed over alive for the dialog's whole life. The other tests keep this
        // order too.
        TestUtil::LanguageFixture fixture(language);
        MessageRecorder boxes;
        CommSettingsDialog dlg(fixture.ctx, nullptr);
        dlg.show();
        // Screen positions are compared below, so the window must really be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(child<QWidget>(dlg, "E_Eth_IP_Comp4")->isVisible()); // both groups unfolded
        const QStringList problems = TestUtil::layoutProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // availableGeometry() is in global coordinates and leaves out areas such as a task bar,
        // hence mapToGlobal() for the buttons below.
        const QRect area = dlg.screen()->availableGeometry();
        for (const char *name : {"Btn_OK", "Btn_Cancel"}) {
            auto *button = child<QWidget>(dlg, name);
            QVERIFY(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        }
        // The last field can be scrolled into view.
        auto *scroll = child<QScrollArea>(dlg, "contentScroll");
        auto *last = child<QWidget>(dlg, "E_Eth_IP_Comp4");
        // Scrolling has to happen before the check, since on a low screen the field starts outside
        // the viewport. The check then maps the field into the viewport and asks for all of it,
        // not just a part, to be visible.
        scroll->ensureWidgetVisible(last);
        QVERIFY(scroll->viewport()->rect().contains(
            QRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size())));
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        // Folded either way, it still fits.
        for (int state = 1; state < 4; ++state) {
            setFolded(dlg, WMBus, state & 1);
            setFolded(dlg, Ethernet, state & 2);
            const QStringList folded = TestUtil::layoutProblems(&dlg);
            QVERIFY2(folded.isEmpty(),
                     qPrintable(QString::number(state) + u'\n' + folded.join(QLatin1Char('\n'))));
        }
        QVERIFY(boxes.boxes.isEmpty());
    }

    void openingWithoutFileShowsDefaults() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        // Before the first opening: the file's defaults, but the device address reads .10.
        CommSettings beforeOpening = CommSettings::defaults();
        // The last octet differs on purpose, 10 before the first opening and 5 after it. This
        // shows that show() fills the controls and that the constructor does not.
        beforeOpening.ip[3] = QStringLiteral("10");
        QCOMPARE(dlg.settingsFromControls(), beforeOpening);
        QCOMPARE(edit(dlg, "E_Eth_IP4")->text(), QStringLiteral("10"));
        QVERIFY(!dlg.isChanged());
        // Opening may report a file it cannot read, so the recorder is in place before show() to
        // prove that a file that does not exist is not reported.
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(dlg.settingsFromControls(), CommSettings::defaults());
        QCOMPARE(edit(dlg, "E_Eth_IP4")->text(), QStringLiteral("5"));
        QCOMPARE(combo(dlg, "CB_wMBus_Mode")->currentText(), QStringLiteral("S"));
        QCOMPARE(combo(dlg, "CB_wMBus_Radio_Channel")->count(), 9);
        QCOMPARE(combo(dlg, "CB_wMBus_Radio_Channel")->currentText(), QStringLiteral("1a @ 4800 bps"));
        QCOMPARE(dlg.objectName(), QStringLiteral("FParGen"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(child<QLabel>(dlg, "L_SW_Code")->text(), QStringLiteral("TalvenCfg"));
        QCOMPARE(child<QLabel>(dlg, "L_SW_Desc")->text(), QStringLiteral("Set Communication Setting"));
        QCOMPARE(child<QLabel>(dlg, "L_wMBus_Radio_Channel")->text(), QStringLiteral("Radio Channel"));
        QCOMPARE(child<QAbstractButton>(dlg, "Btn_wMBus_Collapse")->toolTip(), QStringLiteral("Collapse"));
        QCOMPARE(child<QAbstractButton>(dlg, "Btn_Ethernet_Expande")->toolTip(), QStringLiteral("Expand"));
        // Loading the defaults changes the fields (the last octet goes from 10 to 5) but must not
        // count as an edit by the user.
        QVERIFY(!dlg.isChanged());
        QVERIFY(boxes.boxes.isEmpty());
    }

    void folding_data() {
        QTest::addColumn<bool>("foldWMBus");
        QTest::addColumn<bool>("foldEthernet");
        QTest::newRow("both unfolded") << false << false;
        QTest::newRow("wM-Bus folded") << true << false;
        QTest::newRow("Ethernet folded") << false << true;
        QTest::newRow("both folded") << true << true;
    }
    void folding() {
        QFETCH(bool, foldWMBus);
        QFETCH(bool, foldEthernet);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        auto *wmbus = child<QGroupBox>(dlg, WMBus.box);
        auto *ethernet = child<QGroupBox>(dlg, Ethernet.box);
        auto *ok = child<QWidget>(dlg, "Btn_OK");
        auto *cancel = child<QWidget>(dlg, "Btn_Cancel");
        // The unfolded window: the groups one under the other, the buttons below them.
        const QSize unfoldedSize = dlg.size();
        // The measurements are taken while both groups are unfolded and serve as the baseline for
        // every later check, so nothing may be folded before this point.
        const QRect wmbusUnfolded = inWindow(wmbus);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. Two groups that
        // touch without a gap therefore give 1, and 0 or less means that they overlap. The checks
        // below use the same formula, so the extra 1 cancels out.
        const int groupGap = inWindow(ethernet).top() - wmbusUnfolded.bottom();
        const int buttonGap = inWindow(ok).top() - inWindow(ethernet).bottom();
        const int unfoldedHeight[2] = {wmbus->height(), ethernet->height()};
        QVERIFY(groupGap > 0);
        QVERIFY(buttonGap > 0);

        setFolded(dlg, WMBus, foldWMBus);
        setFolded(dlg, Ethernet, foldEthernet);
        // Runs once after folding and once more after reopening. It captures by reference, so each
        // run measures the widgets as they are then against the saved unfolded sizes.
        auto check = [&] {
            // Sum of the height the folded groups gave up. With unfolded heights of 200 and 120
            // that both fold to 30, it is 170 + 90 = 260, and the window must be exactly 260
            // lower.
            int shorter = 0;
            for (const auto &[group, folded, box, unfolded] :
                 {std::tuple(WMBus, foldWMBus, wmbus, unfoldedHeight[0]),
                  std::tuple(Ethernet, foldEthernet, ethernet, unfoldedHeight[1])}) {
                QCOMPARE(child<QWidget>(dlg, group.expand)->isVisible(), folded);
                QCOMPARE(child<QWidget>(dlg, group.collapse)->isVisible(), !folded);
                for (const QString &name : group.inside)
                    QVERIFY2(child<QWidget>(dlg, name)->isVisible() == !folded, qPrintable(name));
                // The visible fold button sits at the top right of its group, above the controls.
                const QWidget *button = child<QWidget>(dlg, folded ? group.expand : group.collapse);
                QVERIFY(button->geometry().right() < box->width());
                // The button starts in the right quarter of the group: in a group 400 wide its
                // left edge lies beyond 300.
                QVERIFY(button->x() > box->width() * 3 / 4);
                QVERIFY(button->geometry().bottom() < box->height());
                if (folded) {
                    // A folded group keeps less than a quarter of its height, which is room for
                    // the title and the button but not for the controls.
                    QVERIFY(box->height() < unfolded / 4);
                    shorter += unfolded - box->height();
                } else {
                    QCOMPARE(box->height(), unfolded);
                }
            }
            // The wM-Bus group stays put; what lies below moves up by what a folded group gave up.
            QCOMPARE(inWindow(wmbus).topLeft(), wmbusUnfolded.topLeft());
            // Tied to the current bottom of the wM-Bus group and not to a fixed position, so the
            // same line holds whether that group is folded or not.
            QCOMPARE(inWindow(ethernet).top(), inWindow(wmbus).bottom() + groupGap);
            QCOMPARE(inWindow(ok).top(), inWindow(ethernet).bottom() + buttonGap);
            QCOMPARE(inWindow(cancel).top(), inWindow(ok).top());
            // Folding changes the height only; the width stays that of the unfolded window.
            QCOMPARE(dlg.size(), QSize(unfoldedSize.width(), unfoldedSize.height() - shorter));
            QVERIFY2(TestUtil::layoutProblems(&dlg).isEmpty(),
                     qPrintable(TestUtil::layoutProblems(&dlg).join('\n')));
        };
        check();
        // The state lasts over closing and opening again.
        dlg.reject();
        dlg.show();
        check();
        // Unfolding restores the full window.
        setFolded(dlg, WMBus, false);
        setFolded(dlg, Ethernet, false);
        QCOMPARE(dlg.size(), unfoldedSize);
        QVERIFY(combo(dlg, "CB_wMBus_Mode")->isVisible());
        QVERIFY(edit(dlg, "E_Eth_IP_Comp4")->isVisible());
    }

    // Every caption fits and no control covers another, in every shipped language and with the
    // groups folded either way; the window never gets smaller than in English.
    void layoutFitsEveryLanguage_data() { TestUtil::addShippedLanguageRows(); }
    void layoutFitsEveryLanguage() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        AppContext &ctx = fixture.ctx;
        MessageRecorder boxes;
        CommSettingsDialog dlg(ctx, nullptr);
        dlg.show();
        // The expected texts come from the language table and not from literals, so the test holds
        // for each language without listing translations.
        QCOMPARE(dlg.windowTitle(), ctx.lang[TextId::CommCaption]);
        QCOMPARE(child<QCheckBox>(dlg, "CB_wMBus_RSSI")->text(), ctx.lang[TextId::CommRssi]);
        // Taken before the loop because the width has to stay the same in all four states, even
        // where the widest caption sits in a folded group.
        const QSize unfolded = dlg.size();
        QVERIFY(unfolded.width() >= 312);
        // Bit 1 folds the wM-Bus group and bit 2 the Ethernet group. Unlike in fitsTheScreen(),
        // state 0 is included, since the unfolded layout has not been checked yet.
        for (int state = 0; state < 4; ++state) {
            const bool foldWMBus = state & 1, foldEthernet = state & 2;
            setFolded(dlg, WMBus, foldWMBus);
            setFolded(dlg, Ethernet, foldEthernet);
            const QStringList problems = TestUtil::layoutProblems(&dlg);
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("wM-Bus %1, Ethernet %2:\n")
                                                        .arg(foldWMBus ? "folded" : "unfolded",
                                                             foldEthernet ? "folded" : "unfolded") +
                                                    problems.join(QLatin1Char('\n'))));
            QCOMPARE(dlg.width(), unfolded.width());
        }
        QVERIFY(boxes.boxes.isEmpty());
    }

    void validation_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<std::optional<TextId>>("failure"); // none: saved
        QTest::addColumn<QString>("focused");               // the refused field, focused and selected
        // 256 is the first value above what an octet holds; the row "0 and 255 pass" covers the
        // two ends that are still accepted.
        QTest::newRow("256 in IP 3") << QStringList{"E_Eth_IP3=256"} << false
                                     << std::optional(TextId::CommErrorIp3) << QStringLiteral("E_Eth_IP3");
        QTest::newRow("empty IP 1") << QStringList{"E_Eth_IP1="} << false
                                    << std::optional(TextId::CommErrorIp1) << QStringLiteral("E_Eth_IP1");
        QTest::newRow("letters in mask 4")
            << QStringList{"E_Eth_SM4=abc"} << false << std::optional(TextId::CommErrorMask4)
            << QStringLiteral("E_Eth_SM4");
        // (The IP Companion moves along, so that the device without a gateway still reaches it.)
        QTest::newRow("0 and 255 pass") << QStringList{"E_Eth_IP1=0", "E_Eth_IP2=255", "E_Eth_IP_Comp1=0",
                                                       "E_Eth_IP_Comp2=255"} << false
                                        << std::optional<TextId>() << QStringLiteral("");
        // 10000 is refused as a single value and is not a limit: 9999 passes in a row below, and
        // so does the default port 10001, which the rows that leave the port alone save.
        QTest::newRow("port 10000") << QStringList{"E_Eth_PORT=10000"} << false
                                    << std::optional(TextId::CommErrorPort) << QStringLiteral("E_Eth_PORT");
        QTest::newRow("port 0") << QStringList{"E_Eth_PORT=0"} << false
                                << std::optional(TextId::CommErrorPort) << QStringLiteral("E_Eth_PORT");
        // 65536 is one more than a 16-bit port number can hold.
        QTest::newRow("port 65536") << QStringList{"E_Eth_PORT=65536"} << false
                                    << std::optional(TextId::CommErrorPort) << QStringLiteral("E_Eth_PORT");
        // 0x0F is 15 and so a valid octet. The file has to keep the text as typed, not a converted
        // 15, because the test compares the saved settings with those read from the controls.
        QTest::newRow("port 9999, hex octet") << QStringList{"E_Eth_PORT=9999", "E_Eth_IP4=0x0F"} << false
                                              << std::optional<TextId>() << QStringLiteral("");
        // The companion field is typed first, yet the mask is the one reported. The order in which
        // the dialog checks its fields decides, not the order of typing, and only one box appears.
        QTest::newRow("two bad fields: first reported")
            << QStringList{"E_Eth_IP_Comp4=300", "E_Eth_SM2=x"} << false
            << std::optional(TextId::CommErrorMask2) << QStringLiteral("E_Eth_SM2");
        QTest::newRow("gateway used: letters fail")
            << QStringList{"E_Eth_GAT2=abc"} << true << std::optional(TextId::CommErrorGateway2)
            << QStringLiteral("E_Eth_GAT2");
        // With the gateway switched off its octets are not checked, so even letters and an empty
        // field are saved. The row above types letters with the gateway on and is refused.
        QTest::newRow("gateway not used: letters pass")
            << QStringList{"E_Eth_GAT1=abc", "E_Eth_GAT4="} << false << std::optional<TextId>()
            << QStringLiteral("");
    }
    void validation() {
        QFETCH(QStringList, typed);
        QFETCH(bool, gateway);
        QFETCH(std::optional<TextId>, failure);
        QFETCH(QString, focused);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        type(dlg, typed);
        checkBox(dlg, "CB_Eth_EN_GAT")->setChecked(gateway);
        // Folded after typing, so the field that is refused is hidden at the moment OK is clicked.
        setFolded(dlg, Ethernet, true);
        // Taken before OK and used both ways: a save must write exactly these values, and a
        // refusal must leave them in the fields.
        const CommSettings typedSettings = dlg.settingsFromControls();
        click(dlg, "Btn_OK");
        if (!failure) {
            QVERIFY(boxes.boxes.isEmpty());
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(readBack(f.parGen()), typedSettings); // saved exactly as typed
            // The history names the save and what it changed.
            const QByteArray history =
                TestUtil::readFile(QDir(f.ctx.paths.projectDir).filePath(QStringLiteral("history.jsonl")));
            QVERIFY2(history.contains("\"kind\":\"save\"") && history.contains("\"file\":\"ParGen.xml\""),
                     history.constData());
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
            QCOMPARE(boxes.boxes[0].text, f.ctx.lang[*failure]);
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.settingsFromControls(), typedSettings);
            // The fixture had no file, so one that exists now would mean that a refused input was
            // written after all.
            QVERIFY(!QFile::exists(f.parGen()));
            // The refused field is ready to be typed over, even from a folded group.
            QCOMPARE(dlg.focusWidget(), edit(dlg, focused));
            // Equal texts mean that the whole field is selected. For the row with the empty field
            // both sides are empty.
            QCOMPARE(edit(dlg, focused)->selectedText(), edit(dlg, focused)->text());
        }
    }

    // Settings no network can use are marked as typed and asked about at OK (default No); Yes
    // saves them as they are, No keeps the window open on the first address named.
    void networkWarnings_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("gatewayOn");
        // A mask has a hole when a zero octet is followed by one that is not zero. Setting octet 2
        // to 0 does that as long as octet 3 is not 0.
        QTest::newRow("mask with a hole, No") << QStringList{"E_Eth_SM2=0"} << "E_Eth_SM" << false << true;
        QTest::newRow("mask with a hole, Yes") << QStringList{"E_Eth_SM2=0"} << "E_Eth_SM" << true << true;
        // The last octet of the default mask is 0, so all of IP 4 is the host part. With IP 4 at 0
        // the address names the network itself and not a device in it.
        QTest::newRow("network address, No") << QStringList{"E_Eth_IP4=0"} << "E_Eth_IP" << false << true;
        QTest::newRow("gateway elsewhere, No") << QStringList{"E_Eth_GAT2=1"} << "E_Eth_GAT" << false << true;
        // These two rows switch the gateway off, because a companion in another network counts as
        // out of reach only when no gateway leads there.
        QTest::newRow("companion out of reach, No")
            << QStringList{"E_Eth_IP_Comp3=9"} << "E_Eth_IP_Comp" << false << false;
        QTest::newRow("companion out of reach, Yes")
            << QStringList{"E_Eth_IP_Comp3=9"} << "E_Eth_IP_Comp" << true << false;
    }
    void networkWarnings() {
        QFETCH(QStringList, typed);
        QFETCH(QString, marked);
        QFETCH(bool, answer);
        QFETCH(bool, gatewayOn);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(answer);
        dlg.show();
        // Set before the first look at the marks, so the loop below proves that the starting
        // values carry no warning with the gateway in this state.
        checkBox(dlg, "CB_Eth_EN_GAT")->setChecked(gatewayOn);
        for (const QString prefix : {"E_Eth_IP", "E_Eth_SM", "E_Eth_GAT", "E_Eth_IP_Comp"})
            QCOMPARE(edit(dlg, prefix + QLatin1Char('1'))->toolTip(), QString());
        type(dlg, typed);
        // The mark belongs to the whole address and not to the octet that was typed. The text is
        // read from octet 4 and the colour from octet 1, while most rows change octet 2 or 3.
        const QString warning = edit(dlg, marked + QLatin1Char('4'))->toolTip();
        QVERIFY(!warning.isEmpty());
        QCOMPARE(edit(dlg, marked + QLatin1Char('1'))->palette().color(QPalette::Base), WindowStyle::WarningColour);
        for (const QString prefix : {"E_Eth_IP", "E_Eth_SM", "E_Eth_GAT", "E_Eth_IP_Comp"})
            if (prefix != marked)
                QCOMPARE(edit(dlg, prefix + QLatin1Char('1'))->toolTip(), QString());
        setFolded(dlg, Ethernet, true);
        const CommSettings typedSettings = dlg.settingsFromControls();
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
        // The box lists the same text that the field shows as its tool tip, as an item starting
        // with "- ", and ends with the question whether to save anyway.
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("- ") + warning), qPrintable(boxes.boxes[0].text));
        QVERIFY(boxes.boxes[0].text.endsWith(f.ctx.lang[TextId::CommWarningSaveAnyway]));
        if (answer) {
            QVERIFY(!dlg.isVisible());
            QCOMPARE(readBack(f.parGen()), typedSettings);
        } else {
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(f.parGen()));
            // The focus goes to the first octet of the marked address, even where another octet
            // caused the warning.
            QCOMPARE(dlg.focusWidget(), edit(dlg, marked + QLatin1Char('1')));
        }
        // Put right, the mark goes.
        if (dlg.isVisible()) {
            // Puts back all four fields the rows may have changed, so one line serves every row.
            // Only the "No" rows get here, as the window is closed after "Yes".
            type(dlg, {"E_Eth_IP4=5", "E_Eth_SM2=255", "E_Eth_GAT2=168", "E_Eth_IP_Comp3=0"});
            QCOMPARE(edit(dlg, marked + QLatin1Char('1'))->toolTip(), QString());
            QCOMPARE(edit(dlg, marked + QLatin1Char('1'))->palette().color(QPalette::Base),
                     dlg.palette().color(QPalette::Base));
        }
    }

    void cancel_data() {
        QTest::addColumn<bool>("escape"); // the Escape key instead of the Cancel button
        QTest::addColumn<bool>("change");
        // The recorder's reply to the question. In the rows without a change nothing is asked and
        // the value has no effect.
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("no change: closes without asking") << false << false << false << false << true;
        QTest::newRow("change, No: stays open") << false << true << false << true << false;
        QTest::newRow("change, Yes: closes") << false << true << true << true << true;
        QTest::newRow("Escape, no change: closes without asking") << true << false << false << false << true;
        QTest::newRow("Escape, change, No: stays open") << true << true << false << true << false;
        QTest::newRow("Escape, change, Yes: closes") << true << true << true << true << true;
    }
    void cancel() {
        QFETCH(bool, escape);
        QFETCH(bool, change);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(answer);
        dlg.show();
        if (change)
            checkBox(dlg, "CB_wMBus_RSSI")->click();
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            click(dlg, "Btn_Cancel");
        QCOMPARE(boxes.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Do you want to exit without saving changes?"));
        }
        QCOMPARE(dlg.isVisible(), !closed);
        if (closed)
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // The box starts unticked, so it is ticked exactly when the row changed it. This also
        // holds after "Yes", because closing hides the window without resetting its fields.
        QCOMPARE(checkBox(dlg, "CB_wMBus_RSSI")->isChecked(), change); // No keeps the edit
        QVERIFY(!QFile::exists(f.parGen()));
    }

    void closeBoxClosesWithoutAsking() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        // The recorder would answer No, which keeps the window open in cancel(). close() returning
        // true therefore shows that the close box takes another path than Cancel and Escape and
        // drops the edit without a question.
        MessageRecorder boxes(false);
        dlg.show();
        edit(dlg, "E_Eth_PORT")->setText(QStringLiteral("2000"));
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
        // The fields show the text of the file as it stands: "010" is not turned into 10.
        QCOMPARE(edit(dlg, "E_Eth_IP1")->text(), QStringLiteral("10"));
        QCOMPARE(edit(dlg, "E_Eth_PORT")->text(), QStringLiteral("010"));
        edit(dlg, "E_Eth_IP2")->setText(QStringLiteral("20"));
        QVERIFY(dlg.isChanged());
        dlg.close();

        const QByteArray broken = "<Par_Gen><Ethernet_IP1>99</Ethernet_IP1";
        TestUtil::writeFile(f.parGen(), broken);
        dlg.show();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        // The refusal names the file and the line.
        QVERIFY2(boxes.boxes[0].text.startsWith(QDir::toNativeSeparators(f.parGen()) + QStringLiteral(": ")),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.contains(QLatin1String("(line 1, column")), qPrintable(boxes.boxes[0].text));
        QCOMPARE(edit(dlg, "E_Eth_IP1")->text(), QStringLiteral("10"));
        // The 20 was never saved and is still there: a failed read leaves the fields as they were
        // at closing, and the window still counts as changed.
        QCOMPARE(edit(dlg, "E_Eth_IP2")->text(), QStringLiteral("20"));
        QVERIFY(dlg.isChanged());
        QCOMPARE(TestUtil::readFile(f.parGen()), broken);
    }

    // A name that is there but no file the dialog can read (a dangling or looping link, a folder, no
    // permission) is said, naming the file in the window's language: it is no file never saved, whose
    // defaults the fields would show without a word. The rows without permission skip as root
    // (TestUtil::runningAsRoot()).
    void nameThatIsNoFileIsSaid_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        for (const QString &language : TestUtil::shippedLanguages()) {
            // The kind is passed as an int and turned back into the enum in the test. The language
            // is part of the row name to keep the names apart.
            for (const auto &[name, kind] : TestUtil::unreadableKinds())
                QTest::newRow(qPrintable(language + QStringLiteral(", ") + name)) << language << int(kind);
        }
    }
    void nameThatIsNoFileIsSaid() {
        QFETCH(QString, language);
        QFETCH(int, kind);
        const auto unreadable = TestUtil::UnreadableKind(kind);
        TestUtil::LanguageFixture fixture(language);
        AppContext &ctx = fixture.ctx;
        const QString path = ctx.paths.parGenFile();
        // A false result has two meanings: with a reason in `skip` this system cannot produce the
        // case and the row is skipped, without one the preparation itself failed and so does the
        // test.
        if (QString skip; !TestUtil::makeUnreadable(path, unreadable, &skip)) {
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QFAIL("the unreadable name could not be made");
        }
        // Declared after the fixture, so it runs before the fixture is destroyed and also when a
        // check below leaves the function early.
        const auto readableAgain = qScopeGuard([&] {
            if (unreadable == TestUtil::UnreadableKind::NoPermission)
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        });
        // The message texts are set for the whole program and point into this test's fixture. The
        // guard on the next line resets them before the fixture goes, so later tests do not work
        // with texts that no longer exist.
        Messages::setTexts(&ctx.lang);
        const auto englishBoxesAgain = qScopeGuard([] { Messages::setTexts(nullptr); });
        CommSettingsDialog dlg(ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        // Gets the start of the message, up to where the reason begins, in any language. The path
        // fills %1 and the marker \x01 fills %2, then everything from the marker on is cut off. A
        // text like "Cannot read %1: %2" would give "Cannot read <path>: ". The reason is checked
        // separately below.
        const QString named = ctx.lang[TextId::ReadFileNamed]
                                  .arg(QDir::toNativeSeparators(path), QStringLiteral("\x01"))
                                  .section(u'\x01', 0, 0);
        QVERIFY2(boxes.boxes[0].text.startsWith(named), qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.contains(TestUtil::unreadableReason(unreadable, ctx.lang)),
                 qPrintable(boxes.boxes[0].text));
    }

    void modeOutsideTheListWritesMinusOne() {
        Fixture f;
        TestUtil::writeFile(
            f.parGen(),
            "<Par_Gen><wMBus_Mode>7</wMBus_Mode><wMBus_Radio_Channel>8</wMBus_Radio_Channel></Par_Gen>");
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        // Mode 7 matches no entry, so nothing is selected. Channel 8 is the last of the nine
        // entries, counted from 0, and is still valid.
        QCOMPARE(combo(dlg, "CB_wMBus_Mode")->currentIndex(), -1);
        QCOMPARE(combo(dlg, "CB_wMBus_Radio_Channel")->currentText(), QStringLiteral("2b @ 4800 bps"));
        click(dlg, "Btn_OK");
        QVERIFY(boxes.boxes.isEmpty());
        // The selected index is what gets written, so saving replaces the 7 by -1 without a
        // message.
        QVERIFY(TestUtil::readFile(f.parGen()).contains("<wMBus_Mode>-1</wMBus_Mode>"));
        QCOMPARE(readBack(f.parGen()).radioChannel, 8);
    }

    void failedSaveKeepsTheDialogOpen() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        edit(dlg, "E_Eth_IP4")->setText(QStringLiteral("77"));
        // Removed only after the dialog has opened, so that loading succeeds and the save alone
        // fails.
        QVERIFY(QDir(f.ctx.paths.projectDir).removeRecursively()); // the configuration folder is gone
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QVERIFY(!boxes.boxes[0].text.isEmpty());
        QVERIFY(dlg.isVisible());
        QCOMPARE(edit(dlg, "E_Eth_IP4")->text(), QStringLiteral("77"));
    }

    // The gateway's octets are not validated while the gateway is off; a character XML cannot carry
    // is still refused, and the file stays as it was.
    void unwritableCharacterIsRefusedAndTheFileKept() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        // Saves the defaults first, so that there is a file whose bytes can be compared after the
        // refused save.
        click(dlg, "Btn_OK");
        QVERIFY(boxes.boxes.isEmpty());
        const QByteArray before = TestUtil::readFile(f.parGen());

        dlg.show();
        QVERIFY(!checkBox(dlg, "CB_Eth_EN_GAT")->isChecked());
        // U+D83D is the first half of a surrogate pair. Without its second half it is no
        // character, and XML cannot hold it.
        const QString typed = QStringLiteral("1") + QChar(0xD83D);
        edit(dlg, "E_Eth_GAT1")->setText(typed);
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        // The message names the XML element and not the control, since the refusal comes from
        // writing the file and not from the check of the fields.
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("Ethernet_GAT1 holds the character U+D83D, which the file cannot store"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(edit(dlg, "E_Eth_GAT1")->text(), typed);
        QCOMPARE(TestUtil::readFile(f.parGen()), before);
    }

    void dotKey_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("focus");
        // The dot itself must never appear in the text. In the chain it only moves the focus, from
        // the address through the mask to the gateway, and at the end of a chain it does nothing.
        QTest::addColumn<QString>("text"); // of `from` after the key
        QTest::newRow("IP 1 to 2") << "E_Eth_IP1"
                                   << "E_Eth_IP2"
                                   << "192";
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
        // The port belongs to no chain. Its default already has five characters, so there is no
        // room for the dot either.
        QTest::newRow("port keeps the focus, full") << "E_Eth_PORT"
                                                    << "E_Eth_PORT"
                                                    << "10001";
    }
    void dotKey() {
        QFETCH(QString, from);
        QFETCH(QString, focus);
        QFETCH(QString, text);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        // Keyboard focus is only given in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit *source = edit(dlg, from);
        source->setFocus();
        // Puts the cursor at the end and drops any selection, so that a key that got through would
        // be appended and show up in the comparison instead of replacing the text.
        source->end(false);
        QTest::keyClick(source, Qt::Key_Period);
        QCOMPARE(source->text(), text);
        QCOMPARE(dlg.focusWidget(), edit(dlg, focus));
    }

    // talvencfg-cli changes the port while the window is open and the user changes the address:
    // OK asks, and only Overwrite replaces the other change.
    void changedByAnotherProgram_data() {
        QTest::addColumn<int>("choice"); // the button: Reload, Overwrite, Cancel
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("file");   // port and ip4 in ParGen.xml afterwards
        QTest::addColumn<QStringList>("fields"); // port and ip4 in the window afterwards
        QTest::newRow("reload") << 0 << false << QStringList{"10555", "5"} << QStringList{"10555", "5"};
        QTest::newRow("overwrite") << 1 << true << QStringList{"10001", "77"} << QStringList{"10001", "77"};
        QTest::newRow("cancel") << 2 << false << QStringList{"10555", "5"} << QStringList{"10001", "77"};
    }

    void changedByAnotherProgram() {
        QFETCH(int, choice);
        QFETCH(bool, closes);
        QFETCH(QStringList, file);
        QFETCH(QStringList, fields);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        // Index of the button the recorder presses, in the order of the list compared with
        // lastButtons below.
        boxes.choice = choice;
        dlg.show();
        edit(dlg, "E_Eth_IP4")->setText(QStringLiteral("77"));
        // Runs after show(), so the window still holds the old port. The user's edit and the
        // outside change touch different fields, which makes it visible whose value wins for each
        // of them.
        const TestUtil::RunResult cli =
            TestUtil::runCli({QStringLiteral("--data"), f.folder.path(), QStringLiteral("comm"),
                              QStringLiteral("set"), QStringLiteral("Plant"), QStringLiteral("port=10555")});
        QVERIFY2(cli.exitCode == 0, cli.err);
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Choice);
        QCOMPARE(
            boxes.boxes[0].text,
            QStringLiteral("%1 was changed by another program since this window showed it. Reload shows the "
                           "file's values and drops your changes here; Overwrite saves your values over the "
                           "other change.")
                .arg(QDir::toNativeSeparators(f.parGen())));
        QCOMPARE(boxes.lastButtons, (QStringList{"Reload", "Overwrite", "Cancel"}));
        QCOMPARE(dlg.isVisible(), !closes);
        const CommSettings written = readBack(f.parGen());
        QCOMPARE((QStringList{written.port, written.ip[3]}), file);
        QCOMPARE((QStringList{edit(dlg, "E_Eth_PORT")->text(), edit(dlg, "E_Eth_IP4")->text()}), fields);
        if (closes)
            return;
        // After Reload the window shows the file as it is now: OK writes without asking again.
        boxes.clear();
        click(dlg, "Btn_OK");
        // After Reload the window matches the file and no question comes. After Cancel nothing was
        // settled, so the same question has to come again.
        QCOMPARE(boxes.boxes.isEmpty(), choice == 0);
    }

    // While another program writes the configuration, OK waits a moment, then says who holds it
    // and writes nothing; the window stays open with the user's values.
    void busyConfigurationIsNotWritten() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        edit(dlg, "E_Eth_IP4")->setText(QStringLiteral("77"));
        ConfigLock other(f.ctx.paths.projectDir);
        // Taken without waiting and kept until the end of the test, so the lock is still held
        // however long OK waits for it.
        QCOMPARE(other.lock(std::chrono::milliseconds(0), nullptr), ConfigLock::Result::Locked);
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QCOMPARE(
            boxes.boxes[0].text,
            QStringLiteral("The configuration is being changed by another program (%1). Nothing was saved; "
                           "try again in a moment.")
                .arg(other.holder()));
        // The test itself plays the other program, so the holder named in the message is this very
        // process.
        QVERIFY(other.holder().contains(QString::number(QCoreApplication::applicationPid())));
        QVERIFY(dlg.isVisible());
        QVERIFY(!QFile::exists(f.parGen()));
    }

    // Typing stops at five characters in the port (three in an octet); the check at OK still reads it.
    void portStopsAtFiveCharacters() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        QLineEdit *port = edit(dlg, "E_Eth_PORT");
        port->clear();
        // Six characters are typed and the last one is dropped. The remaining 70000 is above
        // 65535, so OK still has to refuse it.
        QTest::keyClicks(port, QStringLiteral("700001"));
        QCOMPARE(port->text(), QStringLiteral("70000"));
        MessageRecorder boxes;
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.last(), f.ctx.lang[TextId::CommErrorPort]);
    }

    // Each opening starts on the first field shown, wherever the focus was when the window closed.
    void opensOnFirstField_data() {
        QTest::addColumn<bool>("wmbusFolded");
        QTest::addColumn<QString>("first");
        QTest::newRow("both groups open") << false << "CB_wMBus_Mode";
        QTest::newRow("wM-Bus folded") << true << "E_Eth_IP1";
    }
    void opensOnFirstField() {
        QFETCH(bool, wmbusFolded);
        QFETCH(QString, first);
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        setFolded(dlg, WMBus, wmbusFolded);
        // A field that is the first one in neither row, so a focus simply left where it was would
        // fail the test.
        edit(dlg, "E_Eth_GAT4")->setFocus();
        dlg.reject();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Asks the application and not the dialog: this is the widget that really receives the
        // keys, and there is one only while the window is active.
        QCOMPARE(QApplication::focusWidget()->objectName(), first);
    }

    void activationMovesTheWindowBelowTheScreenTop() {
        Fixture f;
        CommSettingsDialog dlg(f.ctx, nullptr);
        dlg.show();
        dlg.move(40, -60);
        // The event is sent directly, so the result does not depend on whether the window manager
        // activates the window. sendEvent() handles it before returning, which is why the event
        // may live on the stack.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&dlg, &activate);
        // The frame counts, title bar included, so the window can still be grabbed with the mouse.
        // Only the height is corrected; the horizontal position stays.
        QCOMPARE(dlg.frameGeometry().top(), 0);
        QCOMPARE(dlg.x(), 40);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc file has to be included
// after it.
TALVEN_TEST_MAIN(TestCommSettingsDialog)
#include "tst_commsettingsdialog.moc"
