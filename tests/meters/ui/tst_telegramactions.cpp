#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "meters/ui/TelegramActions.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/WhenTelegramInput.h"
#include "tests/support/TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The wM-Bus Access dialog's help with captured telegrams. The telegram is built in tst_telegram.cpp
// (KAM 75175732, version 1B, cold water; how it was made is given there).
using TestUtil::child;

namespace {

const char EllCtr[] = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC";
// Mode 7 in frame format B from XYZ 20481632 (made by tests/data/make_telegrams.py).
const char Mode7FormatB[] =
    "45443A633216482001048C2041900F002C2523010000D95BF0EE63C5F4D47A410020071011B9181B3F90AF"
    "FD22F08155E173BA446A43F34A83E861FE76550D8FBACC3E4417F7";
const char EllKey[] = "D3E1A05C6B27F48890113C5DEA7F2461";

// Once the telegram input shows, runs `use` on it and its text field.
void whenInput(QWidget &dialog, std::function<void(QDialog *, QPlainTextEdit *)> use) {
    TestUtil::whenTelegramInput(dialog, [use](QDialog *input) {
        use(input, child<QPlainTextEdit>(*input, "E_Telegram"));
    });
}

// Once the telegram input shows, types `text` into it and presses OK.
void answerInput(QWidget &dialog, const QString &text) {
    whenInput(dialog, [text](QDialog *input, QPlainTextEdit *edit) {
        QTest::keyClicks(edit, text);
        input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
}

// Right-clicks the grid's data row and chooses the menu entry `action`.
void chooseFromMenu(ColumnGrid *grid, int row, const char *action) {
    const QPoint at = grid->visualRect(grid->model()->index(row, AccessGrid::column(AccessAddress))).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    auto *menu = child<QMenu>(*grid, "TelegramMenu");
    QTRY_VERIFY(menu->isVisible());
    menu->setActiveAction(child<QAction>(*menu, action));
    QTest::keyClick(menu, Qt::Key_Return);
}

// The wM-Bus Access dialog of a fresh configuration, shown, and its grid.
struct ShownDialog {
    TestUtil::CurrentConfiguration f;
    MeterAccessDialog dlg{f.ctx, nullptr};
    ColumnGrid *grid = nullptr;
    ShownDialog() {
        dlg.show();
        if (!QTest::qWaitForWindowExposed(&dlg))
            qFatal("the dialog was not shown");
        grid = child<ColumnGrid>(dlg, "ASG");
    }
};

QStringList rowTexts(const ColumnGrid *grid, int row) {
    QStringList cells;
    for (int c = 0; c < AccessColumnCount; ++c)
        cells << grid->cellText(row, AccessGrid::column(c));
    return cells;
}

} // namespace

class TestTelegramActions : public QObject {
    Q_OBJECT
private slots:
    void fillFromTelegram();
    void checkTypedKey_data();
    void checkTypedKey();
    void refusedTelegramStaysInTheBox();
};

// "Fill from telegram..." gives the row under the pointer the sender's ids in the list's text form and
// changes nothing else; a text that is no telegram is refused with its reason. The id cells then
// show the letters and the medium as hints, and a telegram pasted into a Manufacturer ID cell fills
// the same way.
void TestTelegramActions::fillFromTelegram() {
    ShownDialog shown;
    MeterAccessDialog &dlg = shown.dlg;
    ColumnGrid *grid = shown.grid;
    MessageRecorder messages;
    const int row = AccessGrid::row(2);
    grid->setCellText(row, AccessGrid::column(AccessEnable), QStringLiteral("Y"));
    grid->setCellText(row, AccessGrid::column(AccessAddress), QStringLiteral("12345678")); // the typing trap
    grid->setCellText(row, AccessGrid::column(AccessKey1), QStringLiteral("0x11"));
    grid->setCellText(row, AccessGrid::column(AccessMnemonic), QStringLiteral("kitchen"));
    QStringList expected = rowTexts(grid, row);
    const QStringList rowAbove = rowTexts(grid, row - 1);

    answerInput(dlg, QStringLiteral("0x") + EllCtr);
    chooseFromMenu(grid, row, "Act_FillFromTelegram");
    expected[AccessManufacturerId] = QStringLiteral("0x2C2D");
    expected[AccessAddress] = QStringLiteral("0x75175732");
    expected[AccessVersion] = QStringLiteral("0x1B");
    expected[AccessDeviceType] = QStringLiteral("0x16");
    QTRY_COMPARE(rowTexts(grid, row), expected);
    QCOMPARE(rowTexts(grid, row - 1), rowAbove);
    QVERIFY(messages.boxes.isEmpty());

    auto *actions = child<TelegramActions>(dlg, "TelegramActions");
    QCOMPARE(actions->cellToolTip(row, AccessGrid::column(AccessManufacturerId)), QStringLiteral("KAM"));
    QCOMPARE(actions->cellToolTip(row, AccessGrid::column(AccessDeviceType)), QStringLiteral("Cold water"));
    QCOMPARE(actions->cellToolTip(row, AccessGrid::column(AccessAddress)), QString());

    // The row's key (0x11 and blanks) is not switched on: the dialog says so in plain words.
    answerInput(dlg, QString::fromLatin1(EllCtr));
    chooseFromMenu(grid, row, "Act_CheckKeyWithTelegram");
    QTRY_COMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.last(Messages::Kind::Information),
             QStringLiteral(
                 "Sent by KAM (0x2C2D), meter id 75175732, version 0x1B, device type 0x16 (Cold water). "
                 "This is the meter of row 3. It is encrypted, but the row's key is not switched on "
                 "(Key En)."));

    // A telegram of today's meters: format B, the AFL and mode 7 behind an extended link layer.
    answerInput(dlg, QString::fromLatin1(Mode7FormatB));
    chooseFromMenu(grid, row + 2, "Act_FillFromTelegram");
    QTRY_COMPARE(rowTexts(grid, row + 2).mid(AccessManufacturerId, 4),
                 (QStringList{"0x633A", "0x20481632", "0x01", "0x04"}));

    QGuiApplication::clipboard()->setText(QString::fromLatin1(EllCtr));
    grid->setCurrentCell(row + 1, AccessGrid::column(AccessManufacturerId));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rowTexts(grid, row + 1).mid(AccessManufacturerId, 4),
             (QStringList{"0x2C2D", "0x75175732", "0x1B", "0x16"}));
}

void TestTelegramActions::checkTypedKey_data() {
    QTest::addColumn<QString>("prefix"); // typed before each byte
    QTest::addColumn<QString>("answer"); // the end of the answer
    // The supplier's sheet shows the bytes as hex pairs; typed like that, the first ("D3") is no
    // number, so no key can be tried: the answer says which byte and how to write it.
    QTest::newRow("bytes as on the sheet")
        << "" << "It is encrypted, but byte 1 of the row's key, \"D3\", is not a number from 0 to 255, so the "
                 "key cannot be tried. For hex, write 0xD3.";
    QTest::newRow("bytes with 0x") << "0x" << "The row's key opens it.";
}

// A key typed byte by byte (not pasted) into a row whose Key En is ticked with the keyboard.
void TestTelegramActions::checkTypedKey() {
    QFETCH(QString, prefix);
    QFETCH(QString, answer);
    TestUtil::CurrentConfiguration f;
    MeterAccessDialog dlg(f.ctx, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    MessageRecorder messages;
    auto *grid = child<ColumnGrid>(dlg, "ASG");
    const int row = AccessGrid::row(0);
    const QStringList ids{"0x2C2D", "0x75175732", "0x1B", "0x16"};
    grid->setCellText(row, AccessGrid::column(AccessEnable), QStringLiteral("Y"));
    for (int k = 0; k < ids.size(); ++k)
        grid->setCellText(row, AccessGrid::column(AccessManufacturerId + k), ids[k]);
    grid->setFocus();
    grid->setCurrentCell(row, AccessGrid::column(AccessKey1));
    const QString key = QString::fromLatin1(EllKey);
    for (int k = 0; k < AccessKeyBytes; ++k) {
        // The first key opens the cell's editor, which takes the rest; Tab leaves the cell.
        const QString byte = prefix + key.mid(2 * k, 2);
        QTest::keyClicks(grid, byte.left(1));
        QTest::keyClicks(QApplication::focusWidget(), byte.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(grid->currentColumn(), AccessGrid::column(AccessKeyEnable));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(grid->cellText(row, AccessGrid::column(AccessKeyEnable)), QStringLiteral("Y"));
    QCOMPARE(grid->cellText(row, AccessGrid::column(AccessKey1)), prefix + QStringLiteral("D3"));

    answerInput(dlg, QString::fromLatin1(EllCtr));
    chooseFromMenu(grid, row, "Act_CheckKeyWithTelegram");
    QTRY_COMPARE(messages.boxes.size(), 1);
    const QString report = messages.last(Messages::Kind::Information);
    QVERIFY2(report.startsWith(QStringLiteral("Sent by KAM (0x2C2D), meter id 75175732, version 0x1B, device "
                                              "type 0x16 (Cold water). This is the meter of row 1. ")) &&
                 report.endsWith(answer),
             qPrintable(report));
}

// A text that is no telegram keeps the box open with the reason, the pasted text still there; the
// box is worked from the keyboard (Tab leaves the field, Ctrl+Enter is OK) and long telegrams wrap.
void TestTelegramActions::refusedTelegramStaysInTheBox() {
    ShownDialog shown;
    MeterAccessDialog &dlg = shown.dlg;
    ColumnGrid *grid = shown.grid;
    MessageRecorder messages;
    const int row = AccessGrid::row(1);
    const QStringList before = rowTexts(grid, row);
    bool stayed = false, wrapped = false, tabLeft = false;
    QString refusal, kept;
    whenInput(dlg, [&](QDialog *input, QPlainTextEdit *edit) {
        QTest::keyClicks(edit, QStringLiteral("1D442D2C"));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        stayed = input->isVisible();
        refusal = child<QLabel>(*input, "L_Telegram_Refusal")->text();
        kept = edit->toPlainText();
        // A whole telegram on one line wraps inside the field rather than scrolling sideways.
        edit->setPlainText(QString::fromLatin1(EllCtr) + QString::fromLatin1(EllCtr));
        QCoreApplication::processEvents();
        wrapped = edit->document()->firstBlock().layout()->lineCount() > 1 &&
                  !edit->horizontalScrollBar()->isVisible();
        QTest::keyClick(edit, Qt::Key_Tab);
        tabLeft = QApplication::focusWidget() != edit && edit->toPlainText().count(u'\t') == 0;
        input->reject();
    });
    chooseFromMenu(grid, row, "Act_FillFromTelegram");
    QTRY_VERIFY(!kept.isEmpty());
    QVERIFY(stayed);
    QCOMPARE(kept, QStringLiteral("1D442D2C"));
    QCOMPARE(refusal, QStringLiteral("This is not a telegram: the length byte 0x1D calls for 30 bytes "
                                     "(36 with block CRCs), but there are 4."));
    QVERIFY(wrapped);
    QVERIFY(tabLeft);
    QVERIFY(messages.boxes.isEmpty());
    QTRY_COMPARE(rowTexts(grid, row), before);
}

QTEST_MAIN(TestTelegramActions)
#include "tst_telegramactions.moc"
