#include "tests/support/gui/LayoutCheck.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogFrame.h"
#include "widgets/GlyphButton.h"
#include "widgets/OctetAddressEdit.h"
#include "widgets/TitlePanel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

// The pieces every window is built from: the dialog frame and the octet address field.
class TestWidgetKit : public QObject {
    Q_OBJECT
private slots:
    void dotKey_data();
    void dotKey();
    void octetsRoundTrip();
    void octetTyping_data();
    void octetTyping();
    void focusSelectsOctet();
    void frameKeepsEnglishSizeAndGrows();
    void buttonRowAlignment_data();
    void buttonRowAlignment();
    void labelTextAsName_data();
    void labelTextAsName();
    void octetNames();
    void dialogFitsTheScreen_data();
    void dialogFitsTheScreen();
    void dialogFollowsItsContentUpToTheScreen();
};

namespace {

// Two addresses, the first chained to the second, in a shown window.
struct TwoAddresses {
    QWidget window;
    OctetAddressEdit *first;
    OctetAddressEdit *second;
    explicit TwoAddresses(OctetAddressEdit::DotInLastField lastDot, bool chained) {
        auto *layout = new QVBoxLayout(&window);
        first = new OctetAddressEdit(QStringLiteral("A"), &window, lastDot);
        second = new OctetAddressEdit(QStringLiteral("B"), &window, lastDot);
        layout->addWidget(first);
        layout->addWidget(second);
        if (chained)
            first->setNextAddress(second);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QLineEdit *field(const char *name) { return window.findChild<QLineEdit *>(QLatin1String(name)); }
};

} // namespace

void TestWidgetKit::dotKey_data() {
    QTest::addColumn<int>("lastDot");
    QTest::addColumn<bool>("chained");
    QTest::addColumn<QString>("typedIn");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<QString>("textAfter");
    using D = OctetAddressEdit::DotInLastField;
    QTest::newRow("moves to the next field") << int(D::Dropped) << false << "A2"
                                             << "A3"
                                             << "12";
    QTest::newRow("last field, dropped") << int(D::Dropped) << false << "A4"
                                         << "A4"
                                         << "12";
    QTest::newRow("last field, typed") << int(D::Typed) << false << "A4"
                                       << "A4"
                                       << "12.";
    QTest::newRow("last field, chained") << int(D::Dropped) << true << "A4"
                                         << "B1"
                                         << "12";
    QTest::newRow("end of the chain") << int(D::Dropped) << true << "B4"
                                      << "B4"
                                      << "12";
}

// "." moves on instead of being typed; other keys reach the field as they are.
void TestWidgetKit::dotKey() {
    QFETCH(int, lastDot);
    QFETCH(bool, chained);
    QFETCH(QString, typedIn);
    QFETCH(QString, focusAfter);
    QFETCH(QString, textAfter);
    TwoAddresses f(OctetAddressEdit::DotInLastField(lastDot), chained);
    QLineEdit *edit = f.field(qPrintable(typedIn));
    QVERIFY(edit);
    edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClicks(edit, QStringLiteral("12."));
    QCOMPARE(edit->text(), textAfter);
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void TestWidgetKit::octetsRoundTrip() {
    QWidget window;
    OctetAddressEdit address(QStringLiteral("E_IP"), &window, OctetAddressEdit::DotInLastField::Typed,
                             {QStringLiteral("Label2"), QStringLiteral("Label3"), QStringLiteral("Label4")});
    QSignalSpy edited(&address, &OctetAddressEdit::edited);
    address.setOctets({QStringLiteral("10"), QStringLiteral(" 0"), QString(), QStringLiteral("x")});
    QCOMPARE(address.text(), QStringLiteral("10. 0..x")); // unchanged: checked where it is used
    QCOMPARE(address.octets().size(), 4);
    QVERIFY(edited.count() >= 3);
    QVERIFY(window.findChild<QLineEdit *>(QStringLiteral("E_IP4")));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("."));
}

// Typing stops at three characters; a longer text put in from a file is shown whole and may only
// be shortened, so the check at OK still sees it.
void TestWidgetKit::octetTyping_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("five digits stop at three") << "" << 0 << "20350"
                                               << "203";
    QTest::newRow("letters count too") << "" << 0 << "abcd"
                                       << "abc";
    QTest::newRow("full field takes no more") << "255" << 0 << "1"
                                              << "255";
    QTest::newRow("longer text from a file kept") << "01234" << 0 << ""
                                                  << "01234";
    QTest::newRow("longer text can shrink") << "01234" << 2 << ""
                                            << "012";
    QTest::newRow("longer text cannot grow") << "01234" << 0 << "5"
                                             << "01234";
}

void TestWidgetKit::octetTyping() {
    QFETCH(QString, before);
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    TwoAddresses f(OctetAddressEdit::DotInLastField::Typed, false);
    QLineEdit *edit = f.field("A2");
    edit->setText(before);
    edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCoreApplication::processEvents(); // the selection made on taking the focus, undone below
    edit->end(false);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), after);
}

// A field taking the focus (Tab, click, the dot key) selects its text: typing replaces the octet.
void TestWidgetKit::focusSelectsOctet() {
    TwoAddresses f(OctetAddressEdit::DotInLastField::Dropped, true);
    f.first->setOctets(
        {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("5")});
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QLineEdit *first = f.field("A1");
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(first->selectedText(), QStringLiteral("192"));
    QTest::keyClicks(first, QStringLiteral("127."));
    QCOMPARE(first->text(), QStringLiteral("127"));
    QLineEdit *second = f.field("A2");
    QCOMPARE(QApplication::focusWidget(), second);
    QTRY_COMPARE(second->selectedText(), QStringLiteral("168"));
    QTest::keyClicks(second, QStringLiteral("0"));
    QCOMPARE(second->text(), QStringLiteral("0"));
    // A click into the field selects it as well.
    QLineEdit *fourth = f.field("A4");
    QTest::mouseClick(fourth, Qt::LeftButton, {}, QPoint(2, fourth->height() / 2));
    QTRY_COMPARE(fourth->selectedText(), QStringLiteral("5"));
}

// The frame is never smaller than the English size and grows when a caption needs more room.
void TestWidgetKit::frameKeepsEnglishSizeAndGrows() {
    QDialog dialog;
    DialogFrame frame(&dialog, "FTest", QSize(331, 162));
    GlyphButton *ok = frame.addButton(QStringLiteral("ok"), "Btn_OK");
    ok->setText(QStringLiteral("OK"));
    frame.titlePanel()->setDescription(QStringLiteral("Create New Configuration"));
    dialog.show();
    QCOMPARE(dialog.objectName(), QStringLiteral("FTest"));
    QCOMPARE(dialog.size(), QSize(331, 162));
    QVERIFY(TestUtil::layoutProblems(&dialog).isEmpty());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("L_SW_Code"))->text(), QStringLiteral("TalvenCfg"));

    ok->setText(QString(80, u'W'));
    QCoreApplication::processEvents();
    QVERIFY(dialog.width() > 331);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // the user cannot resize it
    QVERIFY2(TestUtil::layoutProblems(&dialog).isEmpty(),
             qPrintable(TestUtil::layoutProblems(&dialog).join('\n')));
}

void TestWidgetKit::buttonRowAlignment_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("setBeforeAdding");
    QTest::newRow("right") << false << false;
    QTest::newRow("left, set after adding") << true << false;
    QTest::newRow("left, set before adding") << true << true;
}

// The buttons keep their order and sit at the side asked for, whenever it was asked.
void TestWidgetKit::buttonRowAlignment() {
    QFETCH(bool, left);
    QFETCH(bool, setBeforeAdding);
    QDialog dialog;
    DialogFrame frame(&dialog, "FTest", QSize(400, 200));
    if (setBeforeAdding)
        frame.setButtonsLeftAligned(left);
    GlyphButton *first = frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    GlyphButton *second = frame.addButton(QStringLiteral("ok"), "Btn_Next");
    if (!setBeforeAdding)
        frame.setButtonsLeftAligned(left);
    dialog.show();
    QVERIFY(first->x() < second->x());
    const int leftGap = first->x();
    const int rightGap = frame.buttonPanel()->width() - (second->x() + second->width());
    QVERIFY2(left ? leftGap < rightGap : rightGap < leftGap, qPrintable(QString::number(leftGap)));
}

void TestWidgetKit::labelTextAsName_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("colon and blanks") << "Selected Language : "
                                      << "Selected Language";
    QTest::newRow("padded caption") << " wM-Bus "
                                    << "wM-Bus";
    QTest::newRow("mnemonic") << "&Port:"
                              << "Port";
    QTest::newRow("shown ampersand") << "Read && write"
                                     << "Read & write";
    QTest::newRow("markup") << "<b>IP</b> address:"
                            << "IP address";
    QTest::newRow("two lines") << "Name of the\nconfiguration"
                               << "Name of the configuration";
    QTest::newRow("colon inside kept") << "Port: TCP"
                                       << "Port: TCP";
}

// A label's text, as the name of the control it names.
void TestWidgetKit::labelTextAsName() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(AccessibleNames::fromLabelText(label), name);
}

// Each field says its address and its place; a name with a "%2" of its own stays as it is.
void TestWidgetKit::octetNames() {
    QWidget window;
    OctetAddressEdit edit(QStringLiteral("A"), &window);
    edit.setAccessibleNames(QStringLiteral("Gateway 50%2"), QStringLiteral("%1, octet %2"));
    QCOMPARE(edit.accessibleName(), QStringLiteral("Gateway 50%2"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(edit.field(i)->accessibleName(), QStringLiteral("Gateway 50%2, octet %1").arg(i + 1));
}

namespace {

// A dialog of the frame whose content is a column of labels, `columns` characters wide and `rows`
// lines high.
struct LabelDialog {
    QDialog dialog;
    DialogFrame frame{&dialog, "FTest", QSize(331, 162)};
    QList<QLabel *> labels;
    LabelDialog(int columns, int rows) {
        frame.addButton(QStringLiteral("ok"), "Btn_OK")->setText(QStringLiteral("OK"));
        frame.addButton(QStringLiteral("cancel"), "Btn_Cancel")->setText(QStringLiteral("Cancel"));
        frame.titlePanel()->setDescription(QStringLiteral("Fitting"));
        auto *layout = new QVBoxLayout(frame.content());
        for (int r = 0; r < rows; ++r) {
            auto *label = new QLabel(QString(columns, u'W'), frame.content());
            label->setObjectName(QStringLiteral("L_%1").arg(r));
            layout->addWidget(label);
            labels << label;
        }
    }
};

// The character columns and lines that make a content of about `share` of the free area's size.
QSize labelsFor(double widthShare, double heightShare) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QFontMetrics metrics(QApplication::font());
    return QSize(std::max(1, int(area.width() * widthShare / metrics.horizontalAdvance(u'W'))),
                 std::max(1, int(area.height() * heightShare / (metrics.height() + 6))));
}

} // namespace

void TestWidgetKit::dialogFitsTheScreen_data() {
    QTest::addColumn<double>("widthShare");
    QTest::addColumn<double>("heightShare");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("room to spare") << 0.4 << 0.4 << false;
    QTest::newRow("taller than the screen") << 0.4 << 1.5 << true;
    QTest::newRow("wider than the screen") << 1.5 << 0.3 << true;
    QTest::newRow("both") << 1.5 << 1.5 << true;
}

// A dialog whose content the screen cannot hold shrinks to the screen's free area and scrolls its
// content; the title and the buttons stay in view and no caption is cut. One that fits shows its
// content whole.
void TestWidgetKit::dialogFitsTheScreen() {
    QFETCH(double, widthShare);
    QFETCH(double, heightShare);
    QFETCH(bool, scrolls);
    const QSize labels = labelsFor(widthShare, heightShare);
    LabelDialog f(labels.width(), labels.height());
    f.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
    const QStringList problems = TestUtil::layoutProblems(&f.dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    auto *scroll = f.dialog.findChild<QScrollArea *>(QStringLiteral("contentScroll"));
    QVERIFY(scroll);
    const bool barShown =
        scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible();
    QCOMPARE(barShown, scrolls);
    if (!scrolls)
        QCOMPARE(scroll->size(), f.frame.content()->size());
    // Where it scrolls, the last line can be scrolled into view.
    QLabel *last = f.labels.constLast();
    scroll->ensureWidgetVisible(last);
    const QRect lastInView(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    QVERIFY(scroll->viewport()->rect().intersects(lastInView));
    QVERIFY(f.dialog.minimumSize() == f.dialog.maximumSize()); // still not resizable
}

// A content that grows while the dialog is shown (a longer caption) makes the dialog grow at once,
// up to the screen, and then scroll.
void TestWidgetKit::dialogFollowsItsContentUpToTheScreen() {
    LabelDialog f(10, 3);
    f.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
    const QSize before = f.dialog.size();
    f.labels[0]->setText(QString(labelsFor(0.5, 0).width(), u'W'));
    DialogFrame::followContent(f.labels[0]);
    QVERIFY(f.dialog.width() > before.width());
    QVERIFY(TestUtil::layoutProblems(&f.dialog).isEmpty());
    f.labels[0]->setText(QString(labelsFor(2, 0).width(), u'W'));
    QTRY_VERIFY(f.dialog.findChild<QScrollArea *>(QStringLiteral("contentScroll"))
                    ->horizontalScrollBar()
                    ->isVisible());
    const QStringList problems = TestUtil::layoutProblems(&f.dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestWidgetKit)
#include "tst_widgetkit.moc"
