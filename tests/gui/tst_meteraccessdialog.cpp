/*
 * Drives MeterAccessDialog through its grid and buttons and checks what it shows, asks and saves.
 * All tests but the last build a Fixture, whose context tells the dialog where its access file is.
 * They fill rows with putRow and meter, press a button, then read the grid back with rowTexts or
 * look at the file. The grid is filled again at every show(), so showing the same dialog a second
 * time is how a test sees what was stored. The last two tests bring in CommSettingsDialog, the
 * command-line check and MainWindow.
 */
#include "tests/support/TestUtil.h"
#include "common/ui/GlyphButton.h"
#include "tests/support/MessageRecorder.h"
#include "app/ui/MainWindow.h"
#include "comm/ui/CommSettingsDialog.h"
#include "common/AppContext.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace {

// Supplies ctx through its base. The tests declare it ahead of the dialog, so that the context,
// passed to the dialog's constructor, is destroyed after the dialog.
struct Fixture : TestUtil::CurrentConfiguration {
    QString accessFile() const { return ctx.paths.accessFile; }
};

// A switched-on meter row as the grid holds it (columns 1 to 23).
QStringList meter(const QString &id, const QString &version = QStringLiteral("1")) {
    // These fill columns 1 to 5: enable, manufacturer ID, address, version and device type. With
    // 16 key cells and 2 closing cells that makes the 23 data columns.
    QStringList cells{QStringLiteral("Y"), id, QStringLiteral("0x12345678"), version, QStringLiteral("7")};
    // The key bytes, columns 6 to 21, may stay empty only because column 22 below says "N";
    // validation_data has a case where "Y" makes them an error.
    for (int k = 0; k < 16; ++k)
        cells << QString();
    // The mnemonic repeats the id, for example "meter 7", so a row that was moved can be told from
    // its neighbours by its last cell too.
    cells << QStringLiteral("N") << QStringLiteral("meter ") + id;
    return cells;
}

// Writes cells[0] to column 1, since column 0 holds the row number. The text goes straight into
// the grid without an editor or a click.
void putRow(MeterAccessDialog &dlg, int row, const QStringList &cells) {
    for (int c = 0; c < cells.size(); ++c)
        dlg.ASG->setCellText(row, c + 1, cells[c]);
}

// Reads columns 1 to 23, leaving out the row number, so the result can be compared directly with
// meter() or emptyRow().
QStringList rowTexts(const MeterAccessDialog &dlg, int row) {
    QStringList cells;
    for (int c = 1; c < MeterAccessDialog::GridColumns; ++c)
        cells << dlg.ASG->cellText(row, c);
    return cells;
}

QStringList emptyRow() {
    // Null and empty strings compare equal in Qt, so this matches cells that were never set as
    // well as cells that were cleared.
    return QStringList(23, QString());
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share no members; the clipboard is the one thing they have in
// common, so each sets it before pasting.
class TestGuiWMBusAccess : public QObject {
    Q_OBJECT
private slots:
    void emptyOpenThenOkWritesAnEmptyList() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(dlg.size(), QSize(1100, 337));
        QCOMPARE(dlg.ASG->rowCount(), 33);
        QCOMPARE(dlg.ASG->columnCount(), 24);
        // Row 0 is the title row, so 33 grid rows leave rows 1 to 32 for meters.
        for (int r = 1; r <= 32; ++r) {
            QCOMPARE(dlg.ASG->cellText(r, 0), QString::number(r));
            QCOMPARE(rowTexts(dlg, r), emptyRow());
        }
        dlg.Btn_OK->click();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QDomDocument doc;
        // The cast is for Qt versions where setContent returns a result object that converts to
        // bool only explicitly.
        QVERIFY(bool(doc.setContent(TestUtil::readFile(f.accessFile()))));
        // Taking the first node also proves that no XML declaration or comment comes ahead of the
        // root element.
        const QDomNode root = doc.firstChild();
        QCOMPARE(root.nodeName(), QStringLiteral("COBID"));
        QVERIFY(!root.hasChildNodes());
        // The version comment stands after the root element, not inside it, so the list itself can
        // be empty while the comment is present.
        QVERIFY(root.nextSibling().isComment());
        QCOMPARE(root.nextSibling().nodeValue(), QStringLiteral("SW_VERSION = 1.104"));
    }

    void gridLayout() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        // One width for each of columns 1 to 22, found at index c - 1. Column 23 is left out
        // because it takes whatever width remains.
        const QList<int> widths = {50, 60, 80, 60, 80, 35, 35, 35, 35, 35, 35,
                                   35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 50};
        const QFontMetrics header(dlg.ASG->horizontalHeader()->font());
        for (int c = 1; c < 23; ++c) {
            if (c == 2) // widened as far as its title's longest word needs
                QVERIFY(dlg.ASG->columnWidth(c) >= std::max(60, header.horizontalAdvance("Manufacturer")));
            else
                QCOMPARE(dlg.ASG->columnWidth(c), widths[c - 1]);
        }
        // The Mnemonic column takes the rest: the grid needs no horizontal scrolling.
        QVERIFY(!dlg.ASG->horizontalScrollBar()->isVisible());
        QCOMPARE(dlg.ASG->fixedColumnWidth(), 35);
        QCOMPARE(dlg.ASG->rowHeight(5), 22);
        // The title "Key" starts at column 6 and covers 16 columns, 6 to 21. Asking for the merged
        // run from column 13, in its middle, must give the same two ends.
        QCOMPARE(dlg.ASG->columnSpan(0, 6), 16);
        QCOMPARE(dlg.ASG->mergedHeaderRun(13), std::make_pair(6, 21));
        QCOMPARE(dlg.ASG->cellText(0, 6), QStringLiteral("Key"));
        QCOMPARE(dlg.ASG->cellText(0, 1), QStringLiteral("Enable"));
        QCOMPARE(dlg.ASG->cellText(0, 2), QStringLiteral("Manufacturer ID"));
        QCOMPARE(dlg.ASG->cellText(0, 23), QStringLiteral("Mnemonic"));
        QCOMPARE(dlg.ASG->horizontalHeader()->sectionResizeMode(3), QHeaderView::Interactive);
        QCOMPARE(dlg.ASG->item(4, 1)->background().color(), QColor(202, 255, 202));
        QCOMPARE(dlg.ASG->item(4, 22)->background().color(), QColor(224, 250, 254));
        QVERIFY(dlg.ASG->item(4, 2)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(dlg.ASG->item(4, 1)->flags() & Qt::ItemIsEditable)); // ticked, not typed
    }

    void checkBoxCells() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        // The click point below is taken from the laid-out cell, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect cell = dlg.ASG->visualRect(dlg.ASG->model()->index(2, MeterAccessDialog::EnableColumn));
        QCOMPARE(dlg.ASG->cellText(2, 1), QString()); // empty until touched
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // grid widget. The first click turns an empty cell into "Y", the second turns "Y" into
        // "N".
        QTest::mouseClick(dlg.ASG->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dlg.ASG->cellText(2, 1), QStringLiteral("Y"));
        QTest::mouseClick(dlg.ASG->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dlg.ASG->cellText(2, 1), QStringLiteral("N"));
        QCOMPARE(dlg.ASG->cellText(3, 1), QString());
    }

    void validation_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: saved
        // The limit is inclusive: decimal 256 is one above 0xFF and fails, while the next row's
        // 0xFF is saved, which also shows that hexadecimal text is accepted.
        QTest::newRow("version 256") << 4 << "256"
                                     << "Error row 3!! Version must be between 0x00 and 0xFF";
        QTest::newRow("version 0xFF") << 4 << "0xFF"
                                      << "";
        // One above the largest 32-bit value, so a conversion that silently wrapped to 0 would be
        // noticed here.
        QTest::newRow("address too big") << 3 << "0x100000000"
                                         << "Error row 3!! Address must be between 0x00000000 and 0xFFFFFFFF";
        // Only the key switch in column 22 is changed. The empty key bytes of meter() now count,
        // and the first of them is the one reported.
        QTest::newRow("key used, key bytes empty")
            << 22 << "Y"
            << "Error row 3!! Key (Byte 1) must be between 0x00 and 0xFF";
    }
    void validation() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        for (int r = 1; r <= 4; ++r)
            putRow(dlg, r, meter(QString::number(r)));
        // Spoils one cell in the third of four otherwise valid rows, so the row number in the
        // message must come from the faulty row and not from the first or last.
        dlg.ASG->setCellText(3, column, text);
        dlg.Btn_OK->click();
        if (message.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
            QVERIFY(QFile::exists(f.accessFile()));
        } else {
            // Exactly one box, even where all 16 key bytes are empty: checking stops at the first
            // fault. The dialog stays open and no file is written.
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
            QCOMPARE(boxes.boxes[0].text, message);
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(f.accessFile()));
        }
    }

    void blankManufacturerIdEndsTheList() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("0x2C2D")));
        // The leading blank in the ID and the hexadecimal version are both valid and must come
        // back unchanged, not trimmed or reformatted.
        putRow(dlg, 2, meter(QStringLiteral(" 5"), QStringLiteral("0x01")));
        // Three spaces count as blank, so the list ends here although the other cells are filled.
        putRow(dlg, 3, meter(QStringLiteral("   ")));
        // This version would be refused if the row were checked. No box appears, which shows that
        // checking stops at the blank row as saving does.
        putRow(dlg, 4, meter(QStringLiteral("7"), QStringLiteral("not a number")));
        dlg.Btn_OK->click();
        QVERIFY(boxes.boxes.isEmpty());
        // Reopening shows exactly the two rows before the blank one, texts as typed.
        dlg.show();
        QCOMPARE(rowTexts(dlg, 1), meter(QStringLiteral("0x2C2D")));
        QCOMPARE(rowTexts(dlg, 2), meter(QStringLiteral(" 5"), QStringLiteral("0x01")));
        QCOMPARE(rowTexts(dlg, 3), emptyRow());
        QCOMPARE(rowTexts(dlg, 4), emptyRow());
    }

    void cancelDiscards() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("1")));
        dlg.Btn_Cancel->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!QFile::exists(f.accessFile()));
        // Cancel leaves the typed row neither in a file nor in the dialog: the same object comes
        // up empty when shown again.
        dlg.show();
        QCOMPARE(rowTexts(dlg, 1), emptyRow());
    }

    void unreadableFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rowsShown");
        QTest::addColumn<QString>("lastCell"); // column 3 of the last row shown
        // The text breaks off inside a tag, so it cannot be parsed and no row is filled.
        QTest::newRow("not XML") << QByteArray("<COBID><row Enable=\"Y\"") << 0 << "";
        // The first row is complete except for Enable, which defaults to "Y". The second stops
        // after Address, so its "6" in column 3 is the last cell filled.
        QTest::newRow("second row lacks Version")
            << QByteArray(
                   "<COBID><row ManufacturerID=\"1\" Address=\"2\" Version=\"3\" DeviceType=\"4\" Key1=\"\" "
                   "Key2=\"\" Key3=\"\" Key4=\"\" Key5=\"\" Key6=\"\" Key7=\"\" Key8=\"\" Key9=\"\" "
                   "Key10=\"\" "
                   "Key11=\"\" Key12=\"\" Key13=\"\" Key14=\"\" Key15=\"\" Key16=\"\" KeyEnable=\"N\" "
                   "Mnemonic=\"a\"/><row ManufacturerID=\"5\" Address=\"6\"/></COBID>")
            << 2 << "6";
    }
    void unreadableFiles() {
        QFETCH(QByteArray, file);
        QFETCH(int, rowsShown);
        QFETCH(QString, lastCell);
        Fixture f;
        TestUtil::writeFile(f.accessFile(), file);
        MeterAccessDialog dlg(f.ctx, nullptr);
        // Created after the dialog but before show(), so the single box counted below is one
        // raised while the dialog is being shown.
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        for (int r = 1; r <= 32; ++r) {
            QCOMPARE(dlg.ASG->cellText(r, 0), QString::number(r));
            // With rowsShown at 2, rows 1 and 2 must have an Enable text and rows 3 to 32 none;
            // with 0, every row must be empty.
            QCOMPARE(dlg.ASG->cellText(r, 1).isEmpty(), r > rowsShown); // Enable defaults to "Y"
        }
        if (rowsShown > 0) {
            QCOMPARE(dlg.ASG->cellText(rowsShown, 3), lastCell);
            QCOMPARE(dlg.ASG->cellText(rowsShown, 4), QString()); // the missing attribute and after
        }
    }

    void deleteAndInsertRow5_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<int>>("expected"); // meter in rows 4, 5, 6, 31, 32; 0 for empty
        // Rows below 5 move up by one: meter 6 lands in row 5, meter 32 in row 31, and row 32
        // becomes empty.
        QTest::newRow("delete, Yes") << "Btn_DelRow" << true << QList<int>{4, 6, 7, 32, 0};
        QTest::newRow("delete, No") << "Btn_DelRow" << false << QList<int>{4, 5, 6, 31, 32};
        // Rows from 5 on move down by one: row 5 is empty, meter 5 is in row 6, meter 31 in row
        // 32, and meter 32 drops off the end.
        QTest::newRow("insert") << "Btn_InsRow" << true << QList<int>{4, 0, 5, 30, 31};
    }
    void deleteAndInsertRow5() {
        QFETCH(QString, button);
        QFETCH(bool, answer);
        QFETCH(QList<int>, expected);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(answer);
        dlg.show();
        for (int r = 1; r <= 32; ++r)
            putRow(dlg, r, meter(QString::number(r)));
        dlg.ASG->setCurrentCell(5, 3);
        // The button is found by its object name, so one test body serves both actions. The row
        // acted on is that of the current cell, set just before.
        dlg.findChild<QAbstractButton *>(button)->click();
        if (button == QLatin1String("Btn_DelRow")) {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Are you sure to delete the Row number 5"));
        } else {
            QVERIFY(boxes.boxes.isEmpty());
        }
        const QList<int> rows = {4, 5, 6, 31, 32};
        for (int i = 0; i < rows.size(); ++i) {
            // Column 0 numbers the positions, so it must not travel with the meters when rows
            // shift.
            QCOMPARE(dlg.ASG->cellText(rows[i], 0), QString::number(rows[i]));
            QCOMPARE(rowTexts(dlg, rows[i]), expected[i] ? meter(QString::number(expected[i])) : emptyRow());
        }
    }

    void pasteBlockAndKey() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QClipboard *clipboard = QGuiApplication::clipboard();

        // Two lines for rows 31 and 32, the last two of the grid. The second ends in a tab, which
        // means an empty third cell, and the final line break must not count as a third line.
        clipboard->setText(QStringLiteral("Y\t0x2C2D\t12345678\r\nN\t 7\t\r\n"));
        dlg.ASG->setCurrentCell(31, 1);
        QTest::keyClick(dlg.ASG, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dlg.ASG->cellText(31, 1), QStringLiteral("Y"));
        QCOMPARE(dlg.ASG->cellText(31, 3), QStringLiteral("12345678"));
        QCOMPARE(dlg.ASG->cellText(32, 2), QStringLiteral(" 7"));
        QCOMPARE(dlg.ASG->cellText(32, 3), QString());

        clipboard->setText(QStringLiteral("00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff"));
        // The current cell is in the middle of the key, yet a complete key is laid out from its
        // first byte in column 6.
        dlg.ASG->setCurrentCell(2, 9);
        QTest::keyClick(dlg.ASG, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dlg.ASG->cellText(2, 6), QStringLiteral("0x00"));
        // Column 16 holds the eleventh byte (16 - 6 = 10, counting from 0), "aa", rewritten as
        // "0xAA". The sixteenth ends in column 21, so column 22 stays untouched.
        QCOMPARE(dlg.ASG->cellText(2, 16), QStringLiteral("0xAA"));
        QCOMPARE(dlg.ASG->cellText(2, 21), QStringLiteral("0xFF"));
        QCOMPARE(dlg.ASG->cellText(2, 22), QString());

        // Copying the pasted block gives it back as tab-separated lines.
        dlg.ASG->clearSelection();
        dlg.ASG->setRangeSelected(QTableWidgetSelectionRange(31, 1, 32, 3), true);
        QTest::keyClick(dlg.ASG, Qt::Key_C, Qt::ControlModifier);
        // Lines are joined by a plain newline with none at the end, and the empty last cell
        // survives as a trailing tab.
        QCOMPARE(clipboard->text(), QStringLiteral("Y\t0x2C2D\t12345678\nN\t 7\t"));
    }

    void bothDialogsSaveACheckableConfiguration() {
        Fixture f;
        MessageRecorder boxes;
        CommSettingsDialog comm(f.ctx, nullptr);
        comm.show();
        comm.E_Eth_IP4->setText(QStringLiteral("0x20"));
        comm.CB_wMBus_Mode->setCurrentIndex(4);
        comm.Btn_OK->click();
        MeterAccessDialog meters(f.ctx, nullptr);
        meters.show();
        putRow(meters, 1, meter(QStringLiteral("0x2C2D")));
        meters.ASG->setCurrentCell(1, 6);
        QGuiApplication::clipboard()->setText(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
        // Calls the paste method directly, without a key press, and with a key that has no
        // separators between its bytes.
        meters.Paste_Cells();
        // Switching the key on makes all 16 bytes subject to checking, so OK succeeds only if the
        // paste filled them properly.
        meters.ASG->setCellText(1, MeterAccessDialog::KeyEnableColumn, QStringLiteral("Y"));
        // Taken before OK, so the comparison after reopening is with what the grid held, including
        // the reformatted key bytes.
        const QStringList typed = rowTexts(meters, 1);
        meters.Btn_OK->click();
        QVERIFY(boxes.boxes.isEmpty());

        comm.show();
        meters.show();
        QCOMPARE(comm.E_Eth_IP4->text(), QStringLiteral("0x20"));
        QCOMPARE(comm.CB_wMBus_Mode->currentText(), QStringLiteral("C"));
        QCOMPARE(rowTexts(meters, 1), typed);
        // Runs the command-line check on the project folder that both dialogs have just written
        // to; its output is shown if the exit code is not 0.
        const TestUtil::RunResult check =
            TestUtil::runCli({QStringLiteral("check"), f.ctx.paths.projectDir});
        QVERIFY2(check.exitCode == 0, check.out + check.err);
    }

    void mainWindowHoldsAndRetextsBothDialogs() {
        TestUtil::ProgramFolder folder;
        MainWindow main(folder.path());
        // Both dialogs are already children of the main window once it is built, so they can be
        // found without opening them.
        auto *comm = main.findChild<CommSettingsDialog *>(QStringLiteral("FParGen"));
        auto *meters = main.findChild<MeterAccessDialog *>(QStringLiteral("FwMBus_Access"));
        QVERIFY(comm);
        QVERIFY(meters);
        main.context().lang.applyText(QStringLiteral("STR109 = Zugang\nSTR73 = Kommunikation\n"));
        // Loading the texts and handing them to the windows are two steps; the titles are compared
        // after both, on dialogs that were never shown.
        main.retranslateAll();
        QCOMPARE(meters->windowTitle(), QStringLiteral("Zugang"));
        QCOMPARE(comm->windowTitle(), QStringLiteral("Kommunikation"));
    }
};

QTEST_MAIN(TestGuiWMBusAccess)
#include "tst_meteraccessdialog.moc"
