#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "meters/ui/TelegramActions.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/TestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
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

// Once the telegram input shows, types `text` into it and presses OK.
void answerInput(QWidget &dialog, const QString &text) {
    auto *timer = new QTimer(&dialog);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog, timer, text] {
        auto *input = dialog.findChild<QInputDialog *>(QStringLiteral("TelegramInput"));
        if (!input || !input->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        auto *edit = input->findChild<QPlainTextEdit *>();
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    timer->start();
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
};

// "Fill from telegram..." gives the row under the pointer the sender's ids in the list's text form and
// changes nothing else; a text that is no telegram is refused with its reason. The id cells then
// show the letters and the medium as hints, and a telegram pasted into a Manufacturer ID cell fills
// the same way.
void TestTelegramActions::fillFromTelegram() {
    TestUtil::CurrentConfiguration f;
    MeterAccessDialog dlg(f.ctx, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    MessageRecorder messages;
    auto *grid = child<ColumnGrid>(dlg, "ASG");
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

    answerInput(dlg, QStringLiteral("1D442D2C"));
    chooseFromMenu(grid, row - 1, "Act_FillFromTelegram");
    QTRY_COMPARE(messages.boxes.size(), 1);
    QCOMPARE(messages.last(),
             QStringLiteral("This is not a telegram: the length byte 0x1D calls for 30 bytes "
                            "(36 with block CRCs), but there are 4."));
    QCOMPARE(rowTexts(grid, row - 1), rowAbove);

    // The row's key (0x11 and blanks) is not switched on: the dialog says so in plain words.
    answerInput(dlg, QString::fromLatin1(EllCtr));
    chooseFromMenu(grid, row, "Act_CheckKeyWithTelegram");
    QTRY_COMPARE(messages.boxes.size(), 2);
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

QTEST_MAIN(TestTelegramActions)
#include "tst_telegramactions.moc"
