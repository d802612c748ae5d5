#include "app/ui/MainWindow.h"
#include "comm/ui/CommSettingsDialog.h"
#include "session/AppContext.h"
#include "settings/ProgramSettings.h"
#include "widgets/WindowStyle.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "meters/ui/TelegramActions.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/TestUtil.h"
#include "tests/support/UnreadableName.h"

#include "meters/AccessImport.h"
#include "widgets/AccessibleNames.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

using TestUtil::child;

namespace {

struct Fixture : TestUtil::CurrentConfiguration {
    QString accessFile() const { return ctx.paths.accessFile(); }
};

// The dialog of a fresh configuration, shown.
struct ShownDialog : Fixture {
    MeterAccessDialog dlg{ctx, nullptr};
    ShownDialog() {
        dlg.show();
        if (!QTest::qWaitForWindowExposed(&dlg))
            qFatal("the dialog was not shown");
    }
};

// A switched-on meter row as the grid holds it (columns 1 to 23).
QStringList meter(const QString &id, const QString &version = QStringLiteral("1")) {
    QStringList cells{QStringLiteral("Y"), id, QStringLiteral("0x12345678"), version, QStringLiteral("7")};
    for (int k = 0; k < 16; ++k)
        cells << QString();
    cells << QStringLiteral("N") << QStringLiteral("meter ") + id;
    return cells;
}

ColumnGrid *grid(const MeterAccessDialog &dlg) {
    return child<ColumnGrid>(dlg, "ASG");
}

void click(const QWidget &window, const char *button) {
    child<QAbstractButton>(window, button)->click();
}

void putRow(MeterAccessDialog &dlg, int row, const QStringList &cells) {
    for (int c = 0; c < cells.size(); ++c)
        grid(dlg)->setCellText(row, AccessGrid::column(c), cells[c]);
}

QStringList rowTexts(const MeterAccessDialog &dlg, int row) {
    QStringList cells;
    for (int c = 0; c < AccessColumnCount; ++c)
        cells << grid(dlg)->cellText(row, AccessGrid::column(c));
    return cells;
}

QStringList emptyRow() {
    return QStringList(AccessColumnCount, QString());
}

// The next real message box (no recorder installed) is handed to `act` once it shows: its text, its
// default button, a key or a click on it.
struct OnNextBox {
    QString text;
    QString defaultButton;
    QTimer timer;
    explicit OnNextBox(QObject *context, std::function<void(QMessageBox *)> act) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, context, [this, act] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer.stop();
            text = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            act(box);
        });
        timer.start();
    }
};

// Modal dialogs the step under test opens one after another (a file dialog, then Import Meters),
// each found by its object name once it shows and handed to its action, which closes it.
struct ModalSteps {
    QList<std::pair<QString, std::function<void(QDialog *)>>> steps;
    QTimer timer;
    explicit ModalSteps(QList<std::pair<QString, std::function<void(QDialog *)>>> list)
        : steps(std::move(list)) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (steps.isEmpty() || !dialog || !dialog->isVisible() ||
                dialog->objectName() != steps.first().first)
                return;
            const auto act = steps.takeFirst().second;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject(); // a failed check inside left it open
        });
        timer.start();
    }
    bool done() const { return steps.isEmpty(); }
};

// The file dialog's step: `path` chosen.
std::pair<QString, std::function<void(QDialog *)>> chooseFile(const QString &path) {
    return {QStringLiteral("CsvFileDialog"), [path](QDialog *dialog) {
                // Typed as the user would: the dialog takes a typed path as it is.
                child<QLineEdit>(dialog, "fileNameEdit")->setText(QDir::toNativeSeparators(path));
                dialog->accept();
            }};
}

// `path` dragged onto the grid and dropped there; whether the grid took the drag.
bool dropOnGrid(const MeterAccessDialog &dlg, const QString &path) {
    QWidget *viewport = child<ColumnGrid>(dlg, "ASG")->viewport();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

const QByteArray CsvHeader("Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n");

// A supplier's row as the README shows it: ids, the key in one cell, the name.
QString supplierLine(int flat) {
    return QStringLiteral("KAM\t0x4102%1\t0x1B\t0x16\t00112233445566778899AABBCCDDEEFF\tFlat %2\r\n")
        .arg(flat, 4, 10, QLatin1Char('0'))
        .arg(flat);
}

} // namespace

// A screen with room for the whole grid, as the window tests' own (tests/CMakeLists.txt); the runs on
// a small or scaled screen have less.
bool roomForTheWholeGrid() {
    return QGuiApplication::primaryScreen()->availableGeometry().height() >= 1000 &&
           QGuiApplication::primaryScreen()->availableGeometry().width() >= 1400;
}

// How many data rows the grid shows whole.
int rowsInView(const ColumnGrid *asg) {
    int rows = 0;
    for (int r = AccessGrid::FirstRow; r <= AccessGrid::LastRow; ++r) {
        const int top = asg->rowViewportPosition(r);
        if (top >= 0 && top + asg->rowHeight(r) <= asg->viewport()->height())
            ++rows;
    }
    return rows;
}

class TestMeterAccessDialog : public QObject {
    Q_OBJECT
private slots:
    // In every language, on whatever screen the test runs (also 1240×980 at 100 %, 125 % and 150 %):
    // the window lies within the screen's free area, its buttons show, no caption is cut; with the
    // room, every column and row shows.
    void fitsTheScreen_data() { TestUtil::addShippedLanguageRows(); }
    void fitsTheScreen() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        MeterAccessDialog dlg(fixture.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QStringList problems = TestUtil::layoutProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(TestUtil::screenProblems(&dlg).isEmpty());
        ColumnGrid *asg = grid(dlg);
        QVERIFY(rowsInView(asg) >= 1);
        if (roomForTheWholeGrid()) {
            QVERIFY(!asg->horizontalScrollBar()->isVisible());
            QCOMPARE(rowsInView(asg), AccessMaxRows);
        }
    }

    // On a screen with room to spare it opens as large as its content: every column without a
    // horizontal scroll bar, all 32 rows, the Mnemonic whole; also where the style widens columns
    // beyond the widths asked for (as Windows' fonts do).
    void opensAsLargeAsItsContent_data() {
        QTest::addColumn<int>("leastSection");
        QTest::newRow("the style's columns") << 0;
        QTest::newRow("wider least column") << 42;
    }
    void opensAsLargeAsItsContent() {
        QFETCH(int, leastSection);
        if (!roomForTheWholeGrid())
            QSKIP("the screen has not the room for the whole grid");
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        ColumnGrid *asg = grid(dlg);
        if (leastSection > 0) {
            asg->horizontalHeader()->setMinimumSectionSize(leastSection);
            dlg.retranslate();
        }
        putRow(dlg, 1, meter(QStringLiteral("0x0442")));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!asg->horizontalScrollBar()->isVisible());
        QVERIFY(!asg->verticalScrollBar()->isVisible());
        QCOMPARE(rowsInView(asg), AccessMaxRows);
        const int mnemonic = AccessGrid::column(AccessMnemonic);
        const QFontMetrics header(asg->horizontalHeader()->font());
        QVERIFY(asg->columnWidth(mnemonic) >= header.horizontalAdvance(asg->cellText(0, mnemonic)));
        // The last column ends inside the view.
        QVERIFY(asg->columnViewportPosition(mnemonic) + asg->columnWidth(mnemonic) <=
                asg->viewport()->width());
        if (leastSection > 0)
            QVERIFY(asg->columnWidth(AccessGrid::FirstKeyColumn) >= leastSection);
        QVERIFY(dlg.width() >= 1100 && dlg.height() > 337);
        const QStringList problems = TestUtil::layoutProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Closing remembers the window's size and its columns' widths in Oxlen.xml; the next opening,
    // in the next run too, brings them back.
    void remembersSizeAndColumns() {
        if (!roomForTheWholeGrid())
            QSKIP("the screen has not the room for the sizes remembered here");
        Fixture f;
        const int address = AccessGrid::column(AccessAddress);
        QList<int> widths;
        {
            MeterAccessDialog dlg(f.ctx, nullptr);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            grid(dlg)->setColumnWidth(address, 150);
            dlg.resize(1350, 600);
            QTRY_COMPARE(dlg.size(), QSize(1350, 600));
            widths = grid(dlg)->columnWidths();
            dlg.reject();
        }
        QCOMPARE(f.ctx.settings.accessWindowSize, QSize(1350, 600));
        QCOMPARE(f.ctx.settings.accessColumnWidths, widths);
        const ProgramSettings stored = ProgramSettings::read(f.ctx.paths.oxlenFile());
        QCOMPARE(stored.accessWindowSize, QSize(1350, 600));
        QCOMPARE(stored.accessColumnWidths, widths);

        // The next run reads them from the file.
        AppContext next;
        // Its verdict is about the folders, not the settings.
        static_cast<void>(next.startUp(f.folder.path()));
        QCOMPARE(next.settings.accessWindowSize, QSize(1350, 600));
        next.paths.setProject(f.ctx.paths.projectName());
        MeterAccessDialog dlg(next, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.size(), QSize(1350, 600));
        QCOMPARE(grid(dlg)->columnWidth(address), 150);
        QVERIFY(!grid(dlg)->horizontalScrollBar()->isVisible());
    }

    // A remembered size larger than the screen (another screen's) opens within this one.
    void rememberedSizeIsKeptWithinTheScreen() {
        Fixture f;
        f.ctx.settings.accessWindowSize = QSize(5000, 4000);
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect area = dlg.screen()->availableGeometry();
        QVERIFY(dlg.width() < area.width() && dlg.height() < area.height());
        QVERIFY2(area.contains(dlg.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(dlg.width()).arg(dlg.height())));
        const QStringList problems = TestUtil::screenProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void emptyOpenThenOkWritesAnEmptyList() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        // At least the English client size; the grid's content makes it larger (fitsTheScreen).
        QVERIFY(dlg.width() >= 1100 && dlg.height() >= 337);
        for (int r = 1; r <= 32; ++r) {
            QCOMPARE(grid(dlg)->cellText(r, 0), QString::number(r));
            QCOMPARE(rowTexts(dlg, r), emptyRow());
        }
        click(dlg, "Btn_OK");
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QDomDocument doc;
        QVERIFY(bool(doc.setContent(TestUtil::readFile(f.accessFile()))));
        const QDomNode root = doc.firstChild();
        QCOMPARE(root.nodeName(), QStringLiteral("COBID"));
        QVERIFY(!root.hasChildNodes());
        QVERIFY(root.nextSibling().isComment());
        QCOMPARE(root.nextSibling().nodeValue(), QStringLiteral("SW_VERSION = " TALVEN_VERSION));
        // The history names the save.
        const QByteArray history =
            TestUtil::readFile(QDir(f.ctx.paths.projectDir).filePath(QStringLiteral("history.jsonl")));
        QVERIFY2(history.contains("\"kind\":\"save\"") && history.contains("\"file\":\"wMBus_Access.xml\""),
                 history.constData());
    }

    void gridLayout() {
        TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        ColumnGrid *asg = grid(dlg);
        QCOMPARE(asg->rowCount(), 33);
        QCOMPARE(asg->columnCount(), 24);
        const QList<int> widths = {50, 60, 80, 60, 80, 35, 35, 35, 35, 35, 35,
                                   35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 50};
        const QFontMetrics header(asg->horizontalHeader()->font());
        for (int c = 1; c < 23; ++c) {
            if (c == 2) // widened as far as its title's longest word needs
                QVERIFY(asg->columnWidth(c) >= std::max(60, header.horizontalAdvance("Manufacturer")));
            else
                QCOMPARE(asg->columnWidth(c), widths[c - 1]);
        }
        // The Mnemonic column takes the rest: the grid needs no horizontal scrolling.
        QVERIFY(!asg->horizontalScrollBar()->isVisible());
        QCOMPARE(asg->fixedColumnWidth(), 35);
        QCOMPARE(asg->rowHeight(5), 22);
        // "Manufacturer ID" wraps: the title row holds two lines.
        QVERIFY(asg->horizontalHeader()->height() >= 2 * header.lineSpacing());
        QCOMPARE(asg->columnSpan(0, 6), 16);
        QCOMPARE(asg->mergedHeaderRun(13), std::make_pair(6, 21));
        QCOMPARE(asg->cellText(0, 0), QStringLiteral("N"));
        QCOMPARE(asg->cellText(0, 6), QStringLiteral("Key"));
        QCOMPARE(asg->cellText(0, 1), QStringLiteral("Enable"));
        QCOMPARE(asg->cellText(0, 2), QStringLiteral("Manufacturer ID"));
        QCOMPARE(asg->cellText(0, 5), QStringLiteral("Device Type"));
        QCOMPARE(asg->cellText(0, 22), QStringLiteral("Key En"));
        QCOMPARE(asg->cellText(0, 23), QStringLiteral("Mnemonic"));
        QCOMPARE(asg->horizontalHeader()->sectionResizeMode(3), QHeaderView::Interactive);
        QCOMPARE(asg->item(4, 1)->background().color(), QColor(202, 255, 202));
        QCOMPARE(asg->item(4, 22)->background().color(), QColor(224, 250, 254));
        QVERIFY(asg->item(4, 2)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(asg->item(4, 1)->flags() & Qt::ItemIsEditable)); // ticked, not typed
        QVERIFY(!(asg->item(4, 22)->flags() & Qt::ItemIsEditable));
    }

    // The title panel on top, the grid, then the buttons in one row at the left: OK, Cancel,
    // Delete Row, Insert Row, each at least 110 pixels wide and showing its whole caption.
    void frameAndButtonRow() {
        TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QCOMPARE(dlg.objectName(), QStringLiteral("FwMBus_Access"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("wM-Bus Access"));
        QCOMPARE(child<QLabel>(dlg, "L_SW_Desc")->text(), QStringLiteral("wM-Bus Access Definition"));
        auto *title = child<QWidget>(dlg, "P_Title");
        auto *buttons = child<QWidget>(dlg, "P_Button");
        QCOMPARE(title->mapTo(&dlg, QPoint(0, 0)).y(), 0);
        // Find and Order stand between the title and the grid.
        auto *find = child<QWidget>(dlg, "E_Find");
        QVERIFY(find->mapTo(&dlg, QPoint(0, 0)).y() >= title->height());
        QVERIFY(grid(dlg)->mapTo(&dlg, QPoint(0, 0)).y() > find->mapTo(&dlg, QPoint(0, find->height())).y());
        QVERIFY(grid(dlg)->mapTo(&dlg, QPoint(0, 0)).y() < title->height() + 3 * find->height());
        QCOMPARE(buttons->mapTo(&dlg, QPoint(0, 0)).y() + buttons->height(), dlg.height());
        QCOMPARE(grid(dlg)->width(), dlg.width());

        const char *names[] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow"};
        const QStringList captions = {"OK", "Cancel", "Delete Row", "Insert Row"};
        int left = 0;
        for (int i = 0; i < 4; ++i) {
            auto *button = child<QAbstractButton>(dlg, names[i]);
            QCOMPARE(button->parentWidget(), buttons);
            QCOMPARE(button->text(), captions[i]);
            QVERIFY(!button->icon().isNull());
            QVERIFY2(button->x() > left, names[i]);
            QVERIFY(button->width() >= 110);
            left = button->geometry().right();
        }
        QVERIFY2(left < dlg.width() / 2, "the buttons stand at the left");
    }

    // In every shipped language no caption is clipped, no control covers another, each column is
    // as wide as its title's longest word, and the grid needs no sideways scrolling.
    void layoutFitsEveryLanguage_data() { TestUtil::addShippedLanguageRows(); }
    void layoutFitsEveryLanguage() {
        TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        AppContext &ctx = fixture.ctx;
        // A full list, so that the grid shows every kind of cell.
        QList<AccessRow> rows;
        for (int i = 0; i < AccessMaxRows; ++i) {
            AccessRow row;
            const QStringList cells = meter(QString::number(i + 1));
            for (int c = 0; c < AccessColumnCount; ++c)
                row[c] = cells[c];
            rows << row;
        }
        QVERIFY(saveAccessList(ctx.paths.accessFile(), rows, nullptr));

        MeterAccessDialog dlg(ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(rowTexts(dlg, AccessGrid::LastRow), meter(QString::number(AccessMaxRows)));
        const QStringList problems = TestUtil::layoutProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(dlg.width() >= 1100 && dlg.height() >= 337);

        ColumnGrid *asg = grid(dlg);
        QVERIFY(!asg->horizontalScrollBar()->isVisible());
        const QFontMetrics header(asg->horizontalHeader()->font());
        QVERIFY(asg->fixedColumnWidth() >= header.horizontalAdvance(asg->cellText(0, 0)));
        for (int c = 1; c < asg->columnCount(); ++c) {
            const auto [first, last] = asg->mergedHeaderRun(c);
            if (first != last)
                continue;
            const QString title = asg->cellText(0, c);
            QVERIFY(!title.isEmpty());
            for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(asg->columnWidth(c) >= header.horizontalAdvance(word), qPrintable(title));
            const QRect wrapped = header.boundingRect(QRect(0, 0, asg->columnWidth(c) - 4, 1000),
                                                      Qt::AlignCenter | Qt::TextWordWrap, title);
            QVERIFY2(asg->horizontalHeader()->height() >= wrapped.height(), qPrintable(title));
        }
        // Delete Row's question in this language, with the row number.
        grid(dlg)->setCurrentCell(7, 3);
        click(dlg, "Btn_DelRow");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, ctx.lang[TextId::AccessDeleteRowQuestion] + QStringLiteral("7"));
    }

    void checkBoxCells() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QRect cell =
            grid(dlg)->visualRect(grid(dlg)->model()->index(2, AccessGrid::column(AccessEnable)));
        QCOMPARE(grid(dlg)->cellText(2, 1), QString()); // empty until touched
        QTest::mouseClick(grid(dlg)->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid(dlg)->cellText(2, 1), QStringLiteral("Y"));
        QTest::mouseClick(grid(dlg)->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid(dlg)->cellText(2, 1), QStringLiteral("N"));
        QCOMPARE(grid(dlg)->cellText(3, 1), QString());
    }

    void validation_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<int>("focused");     // the grid column of the refused cell of row 3
        QTest::newRow("version 256") << 4 << "256"
                                     << "Error row 3!! Version must be between 0x00 and 0xFF" << 4;
        QTest::newRow("version 0xFF") << 4 << "0xFF"
                                      << "" << 0;
        QTest::newRow("address too big")
            << 3 << "0x100000000"
            << "Error row 3!! Address must be between 0x00000000 and 0xFFFFFFFF" << 3;
        QTest::newRow("version of hex letters without 0x")
            << 4 << "1b" << "Error row 3!! Version must be between 0x00 and 0xFF\n\"1b\" looks like hex: write 0x1b" << 4;
        QTest::newRow("key used, key bytes empty")
            << 22 << "Y"
            << "Error row 3!! Key (Byte 1) must be between 0x00 and 0xFF" << 6;
    }
    void validation() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, focused);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        for (int r = 1; r <= 4; ++r)
            putRow(dlg, r, meter(QString::number(r)));
        grid(dlg)->setCellText(3, column, text);
        click(dlg, "Btn_OK");
        if (message.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
            QVERIFY(QFile::exists(f.accessFile()));
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
            QCOMPARE(boxes.boxes[0].text, message);
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(f.accessFile()));
            // The refused cell is the current, selected one, and the grid has the focus.
            QCOMPARE(grid(dlg)->currentRow(), 3);
            QCOMPARE(grid(dlg)->currentColumn(), focused);
            QCOMPARE(grid(dlg)->selectedItems(), QList<QTableWidgetItem *>{grid(dlg)->item(3, focused)});
            QCOMPARE(dlg.focusWidget(), grid(dlg));
        }
    }

    void blankManufacturerIdEndsTheList() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("0x2C2D")));
        putRow(dlg, 2, meter(QStringLiteral(" 5"), QStringLiteral("0x01")));
        putRow(dlg, 3, meter(QStringLiteral("   ")));
        putRow(dlg, 4, meter(QStringLiteral("7"), QStringLiteral("not a number")));
        // Row 4 would be lost without a word: OK names the row that ends the list.
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral(
                     "Row 3 holds values but no Manufacturer ID, so the list ends there: the rows below "
                     "it would not be saved. Give it a Manufacturer ID or empty it."));
        QVERIFY(dlg.isVisible());
        QVERIFY(!QFile::exists(f.accessFile()));
        QCOMPARE(grid(dlg)->currentRow(), 3);
        QCOMPARE(grid(dlg)->currentColumn(), AccessGrid::column(AccessManufacturerId));
        // Nothing below it: the rows before the blank one are saved.
        putRow(dlg, 4, emptyRow());
        boxes.clear();
        click(dlg, "Btn_OK");
        QVERIFY(boxes.boxes.isEmpty());
        // Reopening shows exactly the two rows before the blank one, texts as typed.
        dlg.show();
        QCOMPARE(rowTexts(dlg, 1), meter(QStringLiteral("0x2C2D")));
        QCOMPARE(rowTexts(dlg, 2), meter(QStringLiteral(" 5"), QStringLiteral("0x01")));
        QCOMPARE(rowTexts(dlg, 3), emptyRow());
        QCOMPARE(rowTexts(dlg, 4), emptyRow());
    }

    void pastedLoneSurrogateIsRefusedAndTheFileKept() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("1")));
        putRow(dlg, 2, meter(QStringLiteral("2")));
        click(dlg, "Btn_OK");
        QVERIFY(boxes.boxes.isEmpty());
        const QByteArray before = TestUtil::readFile(f.accessFile());

        dlg.show();
        const QString pasted = QStringLiteral("Kitchen ") + QChar(0xD83D);
        QGuiApplication::clipboard()->setText(pasted);
        grid(dlg)->setCurrentCell(1, AccessGrid::column(AccessMnemonic));
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid(dlg)->cellText(1, AccessGrid::column(AccessMnemonic)), pasted);
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QCOMPARE(
            boxes.boxes[0].text,
            QStringLiteral("Row 1, column Mnemonic holds the character U+D83D, which the file cannot store"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(grid(dlg)->cellText(1, AccessGrid::column(AccessMnemonic)), pasted);
        QCOMPARE(TestUtil::readFile(f.accessFile()), before);
    }

    // Cancel, Escape and the close box ask Set Communication's question when the grid changed since the
    // opening; No keeps the dialog and its edits, Yes discards them.
    void cancelAsksWhenChanged_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Cancel, unchanged") << "Cancel" << false << false;
        QTest::newRow("Cancel, changed, Yes") << "Cancel" << true << true;
        QTest::newRow("Cancel, changed, No") << "Cancel" << true << false;
        QTest::newRow("Escape, changed, Yes") << "Escape" << true << true;
        QTest::newRow("Escape, changed, No") << "Escape" << true << false;
        QTest::newRow("close box, changed, No") << "close" << true << false;
    }
    void cancelAsksWhenChanged() {
        QFETCH(QString, how);
        QFETCH(bool, edit);
        QFETCH(bool, answer);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(answer);
        dlg.show();
        if (edit)
            putRow(dlg, 1, meter(QStringLiteral("1")));
        if (how == QLatin1String("Cancel"))
            click(dlg, "Btn_Cancel");
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(grid(dlg), Qt::Key_Escape);
        else
            dlg.close();
        if (!edit) {
            QVERIFY(boxes.boxes.isEmpty());
        } else {
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Do you want to exit without saving changes?"));
        }
        const bool closed = !edit || answer;
        QCOMPARE(dlg.isVisible(), !closed);
        QVERIFY(!QFile::exists(f.accessFile()));
        if (!closed)
            QCOMPARE(rowTexts(dlg, 1), meter(QStringLiteral("1"))); // the edits are kept
        if (closed) {
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            dlg.show();
            QCOMPARE(rowTexts(dlg, 1), emptyRow());
        }
    }

    // An edit that is undone again is no change.
    void cancelAfterUndoneEditAsksNothing() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        grid(dlg)->setCellText(1, 2, QStringLiteral("x"));
        grid(dlg)->setCellText(1, 2, QString());
        click(dlg, "Btn_Cancel");
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!dlg.isVisible());
    }

    void unreadableFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rowsShown");
        QTest::addColumn<QString>("lastCell"); // column 3 of the last row shown
        QTest::newRow("not XML") << QByteArray("<COBID><row Enable=\"Y\"") << 0 << "";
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
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        // The refusal names the file, and the parser's the line.
        QVERIFY2(boxes.boxes[0].text.startsWith(QDir::toNativeSeparators(f.accessFile()) + QStringLiteral(": ")),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY2(rowsShown > 0 || boxes.boxes[0].text.contains(QLatin1String("(line 1, column")),
                 qPrintable(boxes.boxes[0].text));
        for (int r = 1; r <= 32; ++r) {
            QCOMPARE(grid(dlg)->cellText(r, 0), QString::number(r));
            QCOMPARE(grid(dlg)->cellText(r, 1).isEmpty(), r > rowsShown); // Enable defaults to "Y"
        }
        if (rowsShown > 0) {
            QCOMPARE(grid(dlg)->cellText(rowsShown, 3), lastCell);
            QCOMPARE(grid(dlg)->cellText(rowsShown, 4), QString()); // the missing attribute and after
        }
    }

    // A name that is there but no file the dialog can read (a dangling or looping link, a folder, no
    // permission) is said, naming the file in the window's language, instead of showing an empty
    // list. The rows without permission skip as root (TestUtil::runningAsRoot()).
    void nameThatIsNoFileIsSaid_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        for (const QString &language : TestUtil::shippedLanguages()) {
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
        const QString path = ctx.paths.accessFile();
        if (QString skip; !TestUtil::makeUnreadable(path, unreadable, &skip)) {
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            QFAIL("the unreadable name could not be made");
        }
        const auto readableAgain = qScopeGuard([&] {
            if (unreadable == TestUtil::UnreadableKind::NoPermission)
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        });
        Messages::setTexts(&ctx.lang);
        const auto englishBoxesAgain = qScopeGuard([] { Messages::setTexts(nullptr); });
        MeterAccessDialog dlg(ctx, nullptr);
        MessageRecorder boxes;
        dlg.show();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        const QString named = ctx.lang[TextId::ReadFileNamed]
                                  .arg(QDir::toNativeSeparators(path), QStringLiteral("\x01"))
                                  .section(u'\x01', 0, 0);
        QVERIFY2(boxes.boxes[0].text.startsWith(named), qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.contains(TestUtil::unreadableReason(unreadable, ctx.lang)),
                 qPrintable(boxes.boxes[0].text));
        for (int r = 1; r <= 32; ++r)
            QCOMPARE(rowTexts(dlg, r), emptyRow());
    }

    void deleteAndInsertRow5_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QList<int>>("expected"); // meter in rows 4, 5, 6, 31, 32; 0 for empty
        QTest::newRow("delete, Yes") << "Btn_DelRow" << true << QList<int>{4, 6, 7, 32, 0};
        QTest::newRow("delete, No") << "Btn_DelRow" << false << QList<int>{4, 5, 6, 31, 32};
        QTest::newRow("insert, Yes") << "Btn_InsRow" << true << QList<int>{4, 0, 5, 30, 31};
        QTest::newRow("insert, No") << "Btn_InsRow" << false << QList<int>{4, 5, 6, 31, 32};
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
        grid(dlg)->setCurrentCell(5, 3);
        dlg.findChild<QAbstractButton *>(button)->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
        if (button == QLatin1String("Btn_DelRow")) {
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Are you sure to delete the Row number 5"));
        } else {
            // Insert Row drops row 32: the question names the meter that would be lost.
            QCOMPARE(boxes.boxes[0].text,
                     QStringLiteral("Are you sure to delete the Row number 32 (Manufacturer "
                                    "ID 32, Address 0x12345678, \"meter 32\")"));
        }
        const QList<int> rows = {4, 5, 6, 31, 32};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(grid(dlg)->cellText(rows[i], 0), QString::number(rows[i]));
            QCOMPARE(rowTexts(dlg, rows[i]), expected[i] ? meter(QString::number(expected[i])) : emptyRow());
        }
    }

    void insertRowWithEmptyLastRowAsksNothing() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes(false);
        dlg.show();
        for (int r = 1; r <= 31; ++r)
            putRow(dlg, r, meter(QString::number(r)));
        grid(dlg)->setCurrentCell(2, 3);
        click(dlg, "Btn_InsRow");
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(rowTexts(dlg, 2), emptyRow());
        QCOMPARE(rowTexts(dlg, 32), meter(QStringLiteral("31")));
    }

    // The window can grow (and be maximised): the rows and the Mnemonic column take the room, the
    // other columns keep their widths, and the English size stays the least.
    void growsWithTheWindow() {
        TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
        ShownDialog f;
        MeterAccessDialog &dlg = f.dlg;
        ColumnGrid *asg = grid(dlg);
        // It opens as large as its rows (fitsTheScreen); the English size is the least it takes.
        dlg.resize(1100, 337);
        QTRY_COMPARE(dlg.size(), QSize(1100, 337));
        QTRY_VERIFY(asg->verticalScrollBar()->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(dlg.minimumSize(), QSize(1100, 337));
        QVERIFY(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
        const int mnemonic = AccessGrid::column(AccessMnemonic);
        const int address = AccessGrid::column(AccessAddress);
        const QSize gridBefore = asg->size();
        const int mnemonicBefore = asg->columnWidth(mnemonic);
        const int addressBefore = asg->columnWidth(address);
        const auto rowsInView = [asg] {
            return asg->rowAt(asg->viewport()->height() - 1) - asg->rowAt(0) + 1;
        };
        const int rowsBefore = rowsInView();

        dlg.resize(1400, 700);
        QTRY_COMPARE(dlg.size(), QSize(1400, 700));
        QCOMPARE(asg->size(), gridBefore + QSize(300, 363));
        QCOMPARE(asg->columnWidth(mnemonic), mnemonicBefore + 300);
        QCOMPARE(asg->columnWidth(address), addressBefore);
        QVERIFY2(rowsInView() >= rowsBefore + 363 / 22, qPrintable(QString::number(rowsInView())));
        QVERIFY(!asg->horizontalScrollBar()->isVisible());
        const QStringList problems = TestUtil::layoutProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        dlg.resize(600, 200);
        QTRY_COMPARE(dlg.size(), QSize(1100, 337));
    }

    // A click on a row number selects the whole row, as Ctrl+C then copies it.
    void rowNumberSelectsTheRow() {
        ShownDialog f;
        MeterAccessDialog &dlg = f.dlg;
        ColumnGrid *asg = grid(dlg);
        putRow(dlg, 4, meter(QStringLiteral("0x2C2D")));
        QHeaderView *numbers = asg->verticalHeader();
        const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(4) + numbers->sectionSize(4) / 2);
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(asg->currentRow(), 4);
        int top = 0, left = 0;
        const QList<QStringList> block = asg->selectedBlock(&top, &left);
        QCOMPARE(top, 4);
        QCOMPARE(left, 1);
        QCOMPARE(block, QList<QStringList>{meter(QStringLiteral("0x2C2D"))});
    }

    // Dragging from an Enable box or Shift-clicking one selects a range and ticks nothing; a
    // plain click still ticks.
    void rangeFromAnEnableBoxTicksNothing() {
        ShownDialog f;
        MeterAccessDialog &dlg = f.dlg;
        ColumnGrid *asg = grid(dlg);
        const int enable = AccessGrid::column(AccessEnable);
        const auto box = [asg, enable](int row) {
            return asg->visualRect(asg->model()->index(row, enable)).center();
        };
        const auto enableTexts = [asg, enable] {
            QStringList texts;
            for (int r = 1; r <= 6; ++r)
                texts << asg->cellText(r, enable);
            return texts;
        };
        const QStringList untouched = enableTexts();
        QTest::mousePress(asg->viewport(), Qt::LeftButton, {}, box(2));
        QTest::mouseMove(asg->viewport(), box(3));
        QTest::mouseMove(asg->viewport(), box(4));
        QTest::mouseRelease(asg->viewport(), Qt::LeftButton, {}, box(4));
        QCOMPARE(enableTexts(), untouched);
        QCOMPARE(asg->selectedRanges().size(), 1);
        QCOMPARE(asg->selectedRanges().first().topRow(), 2);
        QCOMPARE(asg->selectedRanges().first().bottomRow(), 4);

        QTest::mouseClick(asg->viewport(), Qt::LeftButton, Qt::ShiftModifier, box(6));
        QCOMPARE(enableTexts(), untouched);
        QCOMPARE(asg->selectedRanges().first().bottomRow(), 6);

        QTest::mouseClick(asg->viewport(), Qt::LeftButton, {}, box(5));
        QCOMPARE(asg->cellText(5, enable), QStringLiteral("Y"));
    }

    // A meter listed more than once (the same Manufacturer ID and Address, however written) is
    // marked as typed and named in a question at OK (default No).
    void duplicateMetersMarkedAndAskedAbout() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        ColumnGrid *asg = grid(dlg);
        const int manufacturer = AccessGrid::column(AccessManufacturerId);
        const int address = AccessGrid::column(AccessAddress);
        putRow(dlg, 1, meter(QStringLiteral("0x2C2D")));
        putRow(dlg, 2, meter(QStringLiteral("0x0001")));
        const QColor plain = asg->item(2, manufacturer)->background().color();
        QCOMPARE(asg->item(1, manufacturer)->toolTip(), QString());
        putRow(dlg, 3, meter(QStringLiteral("11309"))); // 0x2C2D, written in decimal
        for (int column : {manufacturer, address}) {
            QCOMPARE(asg->item(1, column)->toolTip(),
                     QStringLiteral("The same meter (Manufacturer ID and Address) as row 3"));
            QCOMPARE(asg->item(3, column)->toolTip(),
                     QStringLiteral("The same meter (Manufacturer ID and Address) as row 1"));
            QCOMPARE(asg->item(1, column)->background().color(), WindowStyle::WarningColour);
            QCOMPARE(asg->item(2, column)->background().color(), plain);
        }
        {
            MessageRecorder no(false);
            click(dlg, "Btn_OK");
            QCOMPARE(no.boxes.size(), 1);
            QCOMPARE(no.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(no.boxes[0].text,
                     QStringLiteral("These meters are listed more than once (same Manufacturer ID and Address):\n\n"
                                    "rows 1, 3: Manufacturer ID 0x2C2D, Address 0x12345678\n\n"
                                    "Save the list as it is?"));
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(f.accessFile()));
            QCOMPARE(asg->currentRow(), 3);
            QCOMPARE(asg->currentColumn(), manufacturer);
        }
        // Another address: no longer the same meter, the marks go.
        asg->setCellText(3, address, QStringLiteral("0x12345679"));
        QCOMPARE(asg->item(1, manufacturer)->toolTip(), QString());
        QCOMPARE(asg->item(1, address)->background().color(), plain);
        asg->setCellText(3, address, QStringLiteral("0x12345678"));
        {
            MessageRecorder yes(true);
            click(dlg, "Btn_OK");
            QCOMPARE(yes.boxes.size(), 1);
            QVERIFY(!dlg.isVisible());
            QVERIFY(QFile::exists(f.accessFile()));
        }
    }

    // The number columns say what they expect; a key byte or an address read as decimal where it
    // looks like hex is marked, and OK asks once, listing them, before saving.
    void decimalLookingCellsAreMarkedAndAskedAbout() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        ColumnGrid *asg = grid(dlg);
        const auto titleTip = [asg](int cell) {
            return asg->model()
                ->headerData(AccessGrid::column(cell), Qt::Horizontal, Qt::ToolTipRole)
                .toString();
        };
        QVERIFY(titleTip(AccessManufacturerId).contains(QLatin1String("0x2C2D")));
        QVERIFY(titleTip(AccessAddress).contains(QLatin1String("0x12345678 for meter id 12345678")));
        QVERIFY(titleTip(AccessVersion).contains(QLatin1String("0x1B")));
        QVERIFY(titleTip(AccessDeviceType).contains(QLatin1String("0x07")));
        QVERIFY(titleTip(AccessKey1 + 15).contains(QLatin1String("0x00 to 0xFF")));

        QStringList cells = meter(QStringLiteral("0x2C2D"));
        cells[AccessAddress] = QStringLiteral("11223344");
        cells[AccessKey1] = QStringLiteral("0x10");
        cells[AccessKey1 + 1] = QStringLiteral("10");
        putRow(dlg, 1, cells);
        const int address = AccessGrid::column(AccessAddress);
        const int key1 = AccessGrid::FirstKeyColumn;
        const QColor plain = asg->item(1, key1)->background().color();
        QCOMPARE(asg->item(1, key1)->toolTip(), QString());
        QVERIFY(asg->item(1, key1 + 1)->background().color() != plain);
        QCOMPARE(asg->item(1, key1 + 1)->toolTip(),
                 QStringLiteral("read as decimal 10 = 0x0A; write 0x10 for hex"));
        QVERIFY(asg->item(1, address)->background().color() != plain);
        QCOMPARE(asg->item(1, address)->toolTip(),
                 QStringLiteral("read as decimal 11223344 = 0x00AB4130; write 0x11223344 for hex"));

        const QString question = QStringLiteral(
            "These cells are read as decimal numbers, not as hex:\n\n"
            "row 1, Address \"11223344\": read as decimal 11223344 = 0x00AB4130; write 0x11223344 for hex\n"
            "row 1, Key (Byte 2) \"10\": read as decimal 10 = 0x0A; write 0x10 for hex\n\n"
            "Save them as they are?");
        {
            MessageRecorder boxes(false);
            click(dlg, "Btn_OK");
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(boxes.boxes[0].text, question);
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(f.accessFile()));
        }
        // Mended: the mark goes, and the colour comes back.
        asg->setCellText(1, key1 + 1, QStringLiteral("0x10"));
        QCOMPARE(asg->item(1, key1 + 1)->toolTip(), QString());
        QCOMPARE(asg->item(1, key1 + 1)->background().color(), plain);
        {
            MessageRecorder boxes(true);
            click(dlg, "Btn_OK");
            QCOMPARE(boxes.boxes.size(), 1); // asked once, for the address that is left
            QVERIFY(!dlg.isVisible());
            QVERIFY(TestUtil::readFile(f.accessFile()).contains("Address=\"11223344\""));
        }
        // Marked again when the file is loaded.
        dlg.show();
        QVERIFY(!asg->item(1, address)->toolTip().isEmpty());
    }

    // What the user types stays as typed, so that the device gets what the supplier's sheet shows
    // and the marks can say how a text is read: a key byte of digits is marked as read as decimal, one
    // of hex digits without "0x" is marked with "write 0xD3". Three letters in Manufacturer ID become
    // their code (the cell's tooltip keeps the letters); 32 hex digits typed into a key cell fill the
    // 16 key cells.
    void typedCells_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("kept"); // from the typed cell on; for a key, Key1 to Key16
        QTest::addColumn<QString>("tip");      // of the typed cell
        const QStringList key{"0x00", "0x11", "0x22", "0x33", "0x44", "0x55", "0x66", "0x77",
                              "0x88", "0x99", "0xAA", "0xBB", "0xCC", "0xDD", "0xEE", "0xFF"};
        QTest::newRow("key byte of digits") << int(AccessKey1) << "27" << QStringList{"27"}
                                            << "read as decimal 27 = 0x1B; write 0x27 for hex";
        QTest::newRow("key byte 0xab") << AccessKey1 + 15 << "0xab" << QStringList{"0xab"} << "";
        QTest::newRow("key byte of hex letters") << AccessKey1 + 2 << "D3" << QStringList{"D3"}
                                                 << "\"D3\" looks like hex: write 0xD3";
        QTest::newRow("key byte 300") << int(AccessKey1) << "300" << QStringList{"300"} << "";
        QTest::newRow("version of digits") << int(AccessVersion) << "16" << QStringList{"16"} << "";
        QTest::newRow("manufacturer letters") << int(AccessManufacturerId) << "kam" << QStringList{"0x2C2D"} << "KAM";
        QTest::newRow("manufacturer hex without 0x") << int(AccessManufacturerId) << "2C2D" << QStringList{"2C2D"}
                                                     << "\"2C2D\" looks like hex: write 0x2C2D";
        QTest::newRow("whole key into Key 5") << AccessKey1 + 4 << "00112233445566778899aabbccddeeff" << key << "";
        QTest::newRow("0x and a whole key") << int(AccessKey1) << "0x00112233445566778899AABBCCDDEEFF" << key << "";
        // As a paste keeps it: a longer name would make a list no import takes back.
        QTest::newRow("mnemonic cut to its longest") << int(AccessMnemonic) << QString(AccessMnemonicMaxLength + 4, u'm')
                                                     << QStringList{QString(AccessMnemonicMaxLength, u'm')} << "";
    }
    void typedCells() {
        QFETCH(int, cell);
        QFETCH(QString, typed);
        QFETCH(QStringList, kept);
        QFETCH(QString, tip);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        ColumnGrid *asg = grid(dlg);
        asg->setFocus();
        asg->setCurrentCell(1, AccessGrid::column(cell));
        QTest::keyClicks(asg, typed.left(1));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, typed.mid(1));
        QTest::keyClick(editor, Qt::Key_Tab); // leaves the cell
        const bool wholeKey = kept.size() == AccessKeyBytes;
        const int first = wholeKey ? int(AccessKey1) : cell;
        QCOMPARE(rowTexts(dlg, 1).mid(first, kept.size()), kept);
        // A whole key switches the key on; Tab goes on after Key 16, not into the next key byte.
        QCOMPARE(rowTexts(dlg, 1)[AccessKeyEnable], wholeKey ? QStringLiteral("Y") : QString());
        if (wholeKey)
            QCOMPARE(asg->currentColumn(), AccessGrid::column(AccessKeyEnable));
        else if (cell != AccessMnemonic) // Tab from the last column goes on to the next row
            QCOMPARE(asg->currentColumn(), AccessGrid::column(cell) + 1);
        QCOMPARE(asg->currentRow(), cell == AccessMnemonic ? 2 : 1);
        const QColor plain = asg->item(2, AccessGrid::column(cell))->background().color();
        QCOMPARE(asg->item(1, AccessGrid::column(cell))->background().color() != plain,
                 !tip.isEmpty() && tip != QLatin1String("KAM"));
        // The telegram hints (the letters) come first; other cells show the grid's own tip.
        const QString letters =
            child<TelegramActions>(dlg, "TelegramActions")->cellToolTip(1, AccessGrid::column(cell));
        QCOMPARE(letters.isEmpty() ? asg->item(1, AccessGrid::column(cell))->toolTip() : letters, tip);
    }

    void pasteBlockAndKey() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QClipboard *clipboard = QGuiApplication::clipboard();

        clipboard->setText(QStringLiteral("Y\t0x2C2D\t12345678\r\nN\t 7\t\r\n"));
        grid(dlg)->setCurrentCell(31, 1);
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid(dlg)->cellText(31, 1), QStringLiteral("Y"));
        QCOMPARE(grid(dlg)->cellText(31, 3), QStringLiteral("12345678"));
        QCOMPARE(grid(dlg)->cellText(32, 2), QStringLiteral(" 7"));
        QCOMPARE(grid(dlg)->cellText(32, 3), QString());

        clipboard->setText(QStringLiteral("00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff"));
        grid(dlg)->setCurrentCell(2, 9);
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid(dlg)->cellText(2, 6), QStringLiteral("0x00"));
        QCOMPARE(grid(dlg)->cellText(2, 16), QStringLiteral("0xAA"));
        QCOMPARE(grid(dlg)->cellText(2, 21), QStringLiteral("0xFF"));
        QCOMPARE(grid(dlg)->cellText(2, 22), QStringLiteral("Y")); // a whole key switches the key on
        QCOMPARE(grid(dlg)->cellText(2, 1), QString());            // but names no meter

        clipboard->setText(QString(AccessMnemonicMaxLength + 1, u'p'));
        grid(dlg)->setCurrentCell(3, AccessGrid::column(AccessMnemonic));
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid(dlg)->cellText(3, AccessGrid::column(AccessMnemonic)), QString(AccessMnemonicMaxLength, u'p'));

        // Copying the pasted block gives it back as tab-separated lines.
        grid(dlg)->clearSelection();
        grid(dlg)->setRangeSelected(QTableWidgetSelectionRange(31, 1, 32, 3), true);
        QTest::keyClick(grid(dlg), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("Y\t0x2C2D\t12345678\nN\t 7\t"));
    }

    // talvencfg-cli imports meters while the window is open: OK asks; Reload shows the imported
    // list, Overwrite writes the grid's.
    void changedByAnotherProgram_data() {
        QTest::addColumn<int>("choice");       // the button: Reload, Overwrite, Cancel
        QTest::addColumn<QString>("fileRow1"); // Manufacturer ID of row 1 in the file afterwards
        QTest::addColumn<QString>("gridRow1");
        QTest::newRow("reload") << 0 << "0x2C2D"
                                << "0x2C2D";
        QTest::newRow("overwrite") << 1 << "0x1111"
                                   << "0x1111";
        QTest::newRow("cancel") << 2 << "0x2C2D"
                                << "0x1111";
    }

    void changedByAnotherProgram() {
        QFETCH(int, choice);
        QFETCH(QString, fileRow1);
        QFETCH(QString, gridRow1);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        MessageRecorder boxes;
        boxes.choice = choice;
        dlg.show();
        putRow(dlg, AccessGrid::row(0), meter(QStringLiteral("0x1111")));
        f.folder.write(QStringLiteral("meters.csv"),
                       "ManufacturerID,Address,Version,DeviceType\r\n0x2C2D,1,1,7\r\n");
        const TestUtil::RunResult cli = TestUtil::runCli(
            {QStringLiteral("--data"), f.folder.path(), QStringLiteral("meters"), QStringLiteral("import"),
             QStringLiteral("Plant"), f.folder.file(QStringLiteral("meters.csv"))});
        QVERIFY2(cli.exitCode == 0, cli.err);
        click(dlg, "Btn_OK");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Choice);
        QVERIFY(boxes.boxes[0].text.startsWith(QDir::toNativeSeparators(f.accessFile()) +
                                               QStringLiteral(" was changed by another program")));
        QCOMPARE(dlg.isVisible(), choice != 1);
        QList<AccessRow> rows;
        QVERIFY(readAccessList(f.accessFile(), &rows, nullptr));
        QCOMPARE(rows.value(0)[AccessManufacturerId], fileRow1);
        if (choice != 1)
            QCOMPARE(grid(dlg)->cellText(AccessGrid::row(0), AccessGrid::column(AccessManufacturerId)),
                     gridRow1);
    }

    // A supplier's row pasted into Manufacturer ID: the key fills Key1 to Key16, the name lands in
    // Mnemonic. Pasted where it cannot fit, nothing changes and the message says why.
    void pasteSupplierRow() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        MessageRecorder boxes;
        QGuiApplication::clipboard()->setText(
            QStringLiteral("KAM\t0x75175732\t0x1B\t0x16\t00112233445566778899AABBCCDDEEFF\tKitchen\r\n"));
        grid(dlg)->setCurrentCell(3, AccessGrid::column(AccessManufacturerId));
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        QStringList expected = emptyRow();
        expected[AccessManufacturerId] = QStringLiteral("0x2C2D");
        expected[AccessAddress] = QStringLiteral("0x75175732");
        expected[AccessVersion] = QStringLiteral("0x1B");
        expected[AccessDeviceType] = QStringLiteral("0x16");
        for (int k = 0; k < AccessKeyBytes; ++k)
            expected[AccessKey1 + k] = QStringLiteral("0x%1%1").arg(QString::number(k, 16).toUpper());
        expected[AccessMnemonic] = QStringLiteral("Kitchen");
        // Switched on, its key too, as `meters import` takes such a row.
        expected[AccessEnable] = QStringLiteral("Y");
        expected[AccessKeyEnable] = QStringLiteral("Y");
        QCOMPARE(rowTexts(dlg, 3), expected);
        QVERIFY(boxes.boxes.isEmpty());

        grid(dlg)->setCurrentCell(4, AccessGrid::column(AccessKeyEnable));
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.last(),
                 QStringLiteral("The copied cells do not fit into the grid from the selected cell: nothing was pasted."));
        QCOMPARE(rowTexts(dlg, 4), emptyRow());
    }

    // Ten supplier rows pasted below five meters: every one is saved switched on, with its key, as
    // `meters import` takes them; OK asks nothing.
    void pastedSupplierRowsAreSavedSwitchedOn() {
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        MessageRecorder boxes;
        for (int r = 1; r <= 5; ++r)
            putRow(dlg, r, meter(QString::number(r)));
        QString lines;
        for (int flat = 1; flat <= 10; ++flat)
            lines += supplierLine(flat);
        QGuiApplication::clipboard()->setText(lines);
        grid(dlg)->setCurrentCell(6, AccessGrid::column(AccessManufacturerId));
        QTest::keyClick(grid(dlg), Qt::Key_V, Qt::ControlModifier);
        click(dlg, "Btn_OK");
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QVERIFY(!dlg.isVisible());
        QList<AccessRow> rows;
        QVERIFY(readAccessList(f.accessFile(), &rows, nullptr));
        QCOMPARE(rows.size(), 15);
        for (int i = 5; i < 15; ++i) {
            QCOMPARE(rows[i][AccessEnable], QStringLiteral("Y"));
            QCOMPARE(rows[i][AccessKeyEnable], QStringLiteral("Y"));
            QCOMPARE(rows[i][AccessMnemonic], QStringLiteral("Flat %1").arg(i - 4));
        }
    }

    // Rows that hold a meter but are switched off (as a paste used to leave them) are named in one
    // question at OK, in the window's language, with No as the answer Enter gives.
    void switchedOffRowsAreAskedAbout_data() { TestUtil::addShippedLanguageRows(); }
    void switchedOffRowsAreAskedAbout() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        AppContext &ctx = fixture.ctx;
        // The boxes speak the windows' language, as the main window sets it.
        Messages::setTexts(&ctx.lang);
        const auto englishBoxesAgain = qScopeGuard([] { Messages::setTexts(nullptr); });
        MeterAccessDialog dlg(ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (int r = 1; r <= 15; ++r) {
            QStringList cells = meter(QString::number(r));
            if (r > 5)
                cells[AccessEnable] = r == 9 ? QStringLiteral("N") : QString();
            putRow(dlg, r, cells);
        }
        const QString question = ctx.lang[TextId::AccessSwitchedOffRows].arg(QStringLiteral("6\u201315")) +
                                 u' ' + ctx.lang[TextId::AccessSwitchedOffSave];
        QVERIFY(question.contains(QStringLiteral("6\u201315")));
        {
            MessageRecorder no(false);
            click(dlg, "Btn_OK");
            QCOMPARE(no.boxes.size(), 1);
            QCOMPARE(no.boxes[0].kind, Messages::Kind::Question);
            QCOMPARE(no.boxes[0].text, question);
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(ctx.paths.accessFile()));
            QCOMPARE(grid(dlg)->currentRow(), 6);
            QCOMPARE(grid(dlg)->currentColumn(), AccessGrid::column(AccessEnable));
        }
        {
            // The real box: Enter presses its default button, No.
            OnNextBox enter(&dlg, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
            click(dlg, "Btn_OK");
            QCOMPARE(enter.text, question);
            QCOMPARE(enter.defaultButton, ctx.lang[TextId::MessageNo]);
            QVERIFY(dlg.isVisible());
            QVERIFY(!QFile::exists(ctx.paths.accessFile()));
        }
        {
            MessageRecorder yes(true);
            click(dlg, "Btn_OK");
            QCOMPARE(yes.boxes.size(), 1);
            QVERIFY(!dlg.isVisible());
        }
        QList<AccessRow> rows;
        QVERIFY(readAccessList(ctx.paths.accessFile(), &rows, nullptr));
        QCOMPARE(rows.size(), 15); // saved as they were, switched off
        QCOMPARE(rows[5][AccessEnable], QString());
    }

    // Rows 1 to 3 filled, row 4 left empty, a meter in row 5: OK says row 5 would be lost and offers
    // to move it up (Enter) or to go back; nothing is dropped without a word.
    void rowBelowAnEmptyRow_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("moved");
        QTest::newRow("Enter: move up") << "Enter" << true;
        QTest::newRow("Move Up") << "Move Up" << true;
        QTest::newRow("Go Back") << "Go Back" << false;
        QTest::newRow("Escape: go back") << "Escape" << false;
    }
    void rowBelowAnEmptyRow() {
        QFETCH(QString, answer);
        QFETCH(bool, moved);
        Fixture f;
        MeterAccessDialog dlg(f.ctx, nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (int r = 1; r <= 3; ++r)
            putRow(dlg, r, meter(QString::number(r)));
        putRow(dlg, 5, meter(QStringLiteral("5")));
        OnNextBox box(&dlg, [answer](QMessageBox *shown) {
            if (answer == QLatin1String("Enter") || answer == QLatin1String("Escape")) {
                QTest::keyClick(shown, answer == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : shown->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
        });
        click(dlg, "Btn_OK");
        QCOMPARE(box.text,
                 QStringLiteral("Row 5 holds values but stands below the empty row 4. The list ends at the "
                                "first row without a Manufacturer ID: it would not be saved.\n\n"
                                "Move the rows up, so that no empty row stands between them?"));
        QCOMPARE(box.defaultButton, QStringLiteral("Move Up"));
        QCOMPARE(dlg.isVisible(), !moved);
        if (!moved) {
            // Back in the list as it was, at the row that would have been lost.
            QVERIFY(!QFile::exists(f.accessFile()));
            QCOMPARE(rowTexts(dlg, 4), emptyRow());
            QCOMPARE(rowTexts(dlg, 5), meter(QStringLiteral("5")));
            QCOMPARE(grid(dlg)->currentRow(), 5);
            return;
        }
        QList<AccessRow> rows;
        QVERIFY(readAccessList(f.accessFile(), &rows, nullptr));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[3][AccessMnemonic], QStringLiteral("meter 5"));
        dlg.show();
        QCOMPARE(rowTexts(dlg, 4), meter(QStringLiteral("5")));
        QCOMPARE(rowTexts(dlg, 5), emptyRow());
    }

    void bothDialogsSaveACheckableConfiguration() {
        Fixture f;
        MessageRecorder boxes;
        CommSettingsDialog comm(f.ctx, nullptr);
        comm.show();
        child<QLineEdit>(comm, "E_Eth_IP4")->setText(QStringLiteral("0x20"));
        child<QComboBox>(comm, "CB_wMBus_Mode")->setCurrentIndex(4);
        // Blanks in an octet of the gateway, which is not used: saved like any unused octet.
        child<QLineEdit>(comm, "E_Eth_GAT3")->setText(QStringLiteral("   "));
        click(comm, "Btn_OK");
        QVERIFY(!comm.isVisible());
        MeterAccessDialog meters(f.ctx, nullptr);
        meters.show();
        putRow(meters, 1, meter(QStringLiteral("0x2C2D")));
        grid(meters)->setCurrentCell(1, AccessGrid::FirstKeyColumn);
        QGuiApplication::clipboard()->setText(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
        QTest::keyClick(grid(meters), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(grid(meters)->cellText(1, AccessGrid::LastKeyColumn), QStringLiteral("0xFF"));
        grid(meters)->setCellText(1, AccessGrid::column(AccessKeyEnable), QStringLiteral("Y"));
        // A second meter whose Key En box was never touched: written with an empty KeyEnable. (One
        // whose Enable box was never touched is asked about, and warned of: see switchedOffRows.)
        QStringList untouched = meter(QStringLiteral("0x2C2E"));
        untouched[AccessKeyEnable] = QString();
        putRow(meters, 2, untouched);
        const QStringList typed = rowTexts(meters, 1);
        click(meters, "Btn_OK");
        QVERIFY(boxes.boxes.isEmpty());

        comm.show();
        meters.show();
        QCOMPARE(child<QLineEdit>(comm, "E_Eth_IP4")->text(), QStringLiteral("0x20"));
        QCOMPARE(child<QComboBox>(comm, "CB_wMBus_Mode")->currentText(), QStringLiteral("C"));
        QCOMPARE(rowTexts(meters, 1), typed);
        // What the windows wrote raises no failure and no warning.
        const TestUtil::RunResult check =
            TestUtil::runCli({QStringLiteral("check"), QStringLiteral("--strict"), f.ctx.paths.projectDir});
        QVERIFY2(check.exitCode == 0 && check.out.isEmpty(), check.out + check.err);
    }

    // Import CSV: the file chosen, a preview of what it brings (appended, then replacing), nothing
    // changed by Cancel, the grid filled by OK and the file written only by the dialog's OK.
    void importShowsWhatComesInFirst_data() { TestUtil::addShippedLanguageRows(); }
    void importShowsWhatComesInFirst() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        const LanguageTable &t = fixture.ctx.lang;
        const QString csv = fixture.folder.file(QStringLiteral("supplier.csv"));
        TestUtil::writeFile(csv, CsvHeader +
                                     "Y,KAM,0x11111111,1,7,,N,Flat 1\r\nY,KAM,0x22222222,1,7,,N,Flat 2\r\n");
        MeterAccessDialog dlg(fixture.ctx, nullptr);
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("0x2C2D")));
        const QByteArray before = TestUtil::readFile(fixture.ctx.paths.accessFile());
        QCOMPARE(child<QAbstractButton>(dlg, "Btn_Csv")->text(), t[TextId::AccessCsvMenu]);
        QCOMPARE(child<QAction>(dlg, "Act_ImportCsv")->text(), t[TextId::AccessImportCsv]);
        QCOMPARE(child<QAction>(dlg, "Act_ExportCsv")->text(), t[TextId::AccessExportCsv]);

        const auto summary = [](QDialog *preview) { return child<QLabel>(preview, "L_CsvSummary")->text(); };
        bool previewChecked = false;
        {
            ModalSteps steps(
                {chooseFile(csv), {QStringLiteral("FCsvImport"), [&](QDialog *preview) {
                                       QCOMPARE(preview->windowTitle(), t[TextId::CsvPreviewCaption]);
                                       auto *meters = child<QTableWidget>(preview, "TW_CsvMeters");
                                       QCOMPARE(meters->rowCount(), 2);
                                       QCOMPARE(meters->item(1, 0)->text(), QStringLiteral("3"));
                                       QCOMPARE(meters->item(1, 7)->text(), QStringLiteral("Flat 2"));
                                       QVERIFY(child<QRadioButton>(preview, "RB_CsvAppend")->isChecked());
                                       QCOMPARE(summary(preview), t[TextId::CsvPreviewSummary].arg(2).arg(3));
                                       QVERIFY(child<QListWidget>(preview, "LW_CsvProblems")->isHidden());
                                       QVERIFY(child<QAbstractButton>(preview, "Btn_CsvOk")->isEnabled());
                                       // Nothing changes before OK.
                                       QCOMPARE(rowTexts(dlg, 2), emptyRow());
                                       previewChecked = true;
                                       child<QAbstractButton>(preview, "Btn_CsvCancel")->click();
                                   }}});
            child<QAction>(dlg, "Act_ImportCsv")->trigger();
            QVERIFY(steps.done());
        }
        QVERIFY(previewChecked);
        QCOMPARE(rowTexts(dlg, 1), meter(QStringLiteral("0x2C2D")));
        QCOMPARE(rowTexts(dlg, 2), emptyRow());

        {
            ModalSteps steps({chooseFile(csv), {QStringLiteral("FCsvImport"), [&](QDialog *preview) {
                                                    child<QRadioButton>(preview, "RB_CsvReplace")->click();
                                                    QCOMPARE(summary(preview),
                                                             t[TextId::CsvPreviewSummary].arg(2).arg(2));
                                                    child<QAbstractButton>(preview, "Btn_CsvOk")->click();
                                                }}});
            child<QAction>(dlg, "Act_ImportCsv")->trigger();
            QVERIFY(steps.done());
        }
        QCOMPARE(grid(dlg)->cellText(AccessGrid::row(0), AccessGrid::column(AccessManufacturerId)),
                 QStringLiteral("0x2C2D"));
        QCOMPARE(grid(dlg)->cellText(AccessGrid::row(1), AccessGrid::column(AccessMnemonic)),
                 QStringLiteral("Flat 2"));
        QCOMPARE(rowTexts(dlg, 3), emptyRow());
        QCOMPARE(TestUtil::readFile(fixture.ctx.paths.accessFile()), before);
        MessageRecorder boxes;
        click(dlg, "Btn_OK");
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last(Messages::Kind::Question)));
        QList<AccessRow> saved;
        QString error;
        QVERIFY2(readAccessList(fixture.ctx.paths.accessFile(), &saved, &error), qPrintable(error));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0][AccessAddress], QStringLiteral("0x11111111"));
    }

    // A .csv file dropped on the grid is previewed as Import CSV's; a line refused is shown with its
    // reason, OK is off and nothing changes. Anything but a .csv file is not taken.
    void droppedFileWithRefusedLines_data() { TestUtil::addShippedLanguageRows(); }
    void droppedFileWithRefusedLines() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        const LanguageTable &t = fixture.ctx.lang;
        const QString csv = fixture.folder.file(QStringLiteral("Bad.CSV"));
        TestUtil::writeFile(
            csv, CsvHeader + "Y,KAM,0x11111111,1,7,,N,Flat 1\r\nY,KAM,0x22222222,1,7,0011,Y,Flat 2\r\n");
        MeterAccessDialog dlg(fixture.ctx, nullptr);
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("0x2C2D")));
        const QString text = fixture.folder.file(QStringLiteral("meters.txt"));
        TestUtil::writeFile(text, CsvHeader);
        QVERIFY(!dropOnGrid(dlg, text));

        bool checked = false;
        ModalSteps steps({{QStringLiteral("FCsvImport"), [&](QDialog *preview) {
                               auto *problems = child<QListWidget>(preview, "LW_CsvProblems");
                               QVERIFY(!problems->isHidden());
                               QCOMPARE(problems->count(), 1);
                               QCOMPARE(problems->item(0)->text(),
                                        t[TextId::CsvLineProblem].arg(3).arg(t[TextId::CsvBadKey]));
                               QCOMPARE(child<QLabel>(preview, "L_CsvSummary")->text(),
                                        t[TextId::CsvPreviewRefused]);
                               QVERIFY(!child<QAbstractButton>(preview, "Btn_CsvOk")->isEnabled());
                               // Replacing refuses the same line.
                               child<QRadioButton>(preview, "RB_CsvReplace")->click();
                               QVERIFY(!child<QAbstractButton>(preview, "Btn_CsvOk")->isEnabled());
                               checked = true;
                               preview->reject();
                           }}});
        QVERIFY(dropOnGrid(dlg, csv));
        QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 30000);
        QVERIFY(checked);
        QCOMPARE(rowTexts(dlg, 1), meter(QStringLiteral("0x2C2D")));
        QCOMPARE(rowTexts(dlg, 2), emptyRow());
    }

    // A file that cannot be read is said in the user's language, naming it; nothing changes.
    void unreadableCsvFile_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        for (const QString &language : TestUtil::shippedLanguages())
            for (const char *kind : {"missing", "folder", "oversize"})
                QTest::addRow("%s, %s", qPrintable(language), kind) << language << QString::fromLatin1(kind);
    }
    void unreadableCsvFile() {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        TestUtil::LanguageFixture fixture(language);
        const LanguageTable &t = fixture.ctx.lang;
        const QString csv = fixture.folder.file(QStringLiteral("meters.csv"));
        QString reason = t[TextId::AccessCsvMissing];
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(csv));
            reason = t[TextId::AccessCsvFolder];
        } else if (kind == QLatin1String("oversize")) {
            TestUtil::writeFile(csv, CsvHeader + QByteArray(AccessCsv::MaxFileSize, ' '));
            reason = t[TextId::AccessCsvTooLarge].arg(QStringLiteral("1 MiB"));
        }
        MeterAccessDialog dlg(fixture.ctx, nullptr);
        dlg.show();
        MessageRecorder boxes;
        QVERIFY(dropOnGrid(dlg, csv));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QCOMPARE(boxes.boxes[0].text,
                 t[TextId::AccessCsvCannotRead].arg(QDir::toNativeSeparators(csv), reason));
        QCOMPARE(rowTexts(dlg, 1), emptyRow());
    }

    // Export CSV writes what `talvencfg-cli meters export` writes, the keys only when asked for,
    // readable by its owner only; an existing file is replaced only after a question.
    void exportWritesWhatTheCommandLineWrites() {
        Fixture f;
        QList<AccessRow> rows;
        for (const QString &id : {QStringLiteral("0x2C2D"), QStringLiteral("0x14C5")}) {
            AccessRow row;
            const QStringList cells = meter(id);
            for (int c = 0; c < AccessColumnCount; ++c)
                row[c] = cells[c];
            rows << row;
        }
        for (int k = 0; k < AccessKeyBytes; ++k)
            rows[0][AccessKey1 + k] = QStringLiteral("0x%1").arg(k, 2, 16, QLatin1Char('0'));
        rows[0][AccessKeyEnable] = QStringLiteral("Y");
        QString error;
        QVERIFY2(saveAccessList(f.accessFile(), rows, &error), qPrintable(error));
        const QString config = f.ctx.paths.projectDir;
        for (const bool keys : {false, true}) {
            QStringList arguments{QStringLiteral("meters"), QStringLiteral("export"), config};
            if (keys)
                arguments << QStringLiteral("--show-keys");
            const TestUtil::RunResult cli = TestUtil::runCli(arguments);
            QCOMPARE(cli.exitCode, 0);

            MeterAccessDialog dlg(f.ctx, nullptr);
            dlg.show();
            const QString out = f.folder.file(QStringLiteral("export.csv"));
            MessageRecorder boxes(keys); // the keys' question; the file's, the second time
            ModalSteps steps({chooseFile(out)});
            child<QAction>(dlg, "Act_ExportCsv")->trigger();
            QVERIFY(steps.done());
            QCOMPARE(boxes.boxes.size(), keys ? 3 : 2);
            QCOMPARE(boxes.boxes[0].text, f.ctx.lang[TextId::AccessCsvExportKeys]);
            if (keys)
                QCOMPARE(boxes.boxes[1].text,
                         f.ctx.lang[TextId::AccessCsvReplaceFile].arg(QDir::toNativeSeparators(out)));
            QCOMPARE(boxes.boxes.constLast().text,
                     f.ctx.lang[TextId::AccessCsvExported].arg(2).arg(QDir::toNativeSeparators(out)));
            QCOMPARE(TestUtil::readFile(out), cli.out);
#ifdef Q_OS_UNIX
            QCOMPARE(QFile(out).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                     QFileDevice::Permissions());
#endif
            dlg.hide();
        }
    }

    // Find hides the rows that do not match (manufacturer letters, id, Mnemonic) and says how many
    // show; the rows keep their numbers, and OK saves every row in the list's order.
    void findHidesRowsKeepsNumbers_data() {
        TestUtil::addShippedLanguageRows();
    }
    void findHidesRowsKeepsNumbers() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        const LanguageTable &t = fixture.ctx.lang;
        MeterAccessDialog dlg(fixture.ctx, nullptr);
        dlg.show();
        putRow(dlg, 1, meter(QStringLiteral("0x2C2D")));
        putRow(dlg, 2, meter(QStringLiteral("0x14C5")));
        putRow(dlg, 3, meter(QStringLiteral("0x2C2D"), QStringLiteral("2")));
        auto *find = child<QLineEdit>(dlg, "E_Find");
        QCOMPARE(find->accessibleName(), AccessibleNames::fromLabelText(t[TextId::AccessFilterLabel]));
        QCOMPARE(find->placeholderText(), t[TextId::AccessFilterHint]);
        QVERIFY(child<QLabel>(dlg, "L_FindCount")->text().isEmpty());
        QTest::keyClicks(find, QStringLiteral("kam"));
        ColumnGrid *asg = grid(dlg);
        QList<bool> hidden;
        for (int r = AccessGrid::FirstRow; r <= AccessGrid::LastRow; ++r)
            hidden << asg->isRowHidden(r);
        QList<bool> expected(AccessMaxRows, true);
        expected[0] = expected[2] = false;
        QCOMPARE(hidden, expected);
        for (int i = 0; i < AccessMaxRows; ++i)
            QCOMPARE(asg->cellText(AccessGrid::row(i), 0), QString::number(i + 1));
        QCOMPARE(child<QLabel>(dlg, "L_FindCount")->text(), t[TextId::AccessFilterCount].arg(2).arg(3));
        // Tab from the last cell of the last row shown leaves the grid.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        asg->setFocus();
        asg->setCurrentCell(AccessGrid::row(2), AccessGrid::column(AccessMnemonic));
        QTest::keyClick(asg, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != asg);
        QCOMPARE(asg->currentRow(), AccessGrid::row(2));
        // The id printed on the meter finds it too.
        find->setText(QStringLiteral("12345678"));
        QVERIFY(!asg->isRowHidden(AccessGrid::row(1)));
        find->setText(QStringLiteral("no such meter"));
        QCOMPARE(child<QLabel>(dlg, "L_FindCount")->text(), t[TextId::AccessFilterCount].arg(0).arg(3));
        find->setText(QStringLiteral("0x14c5"));

        MessageRecorder boxes(true); // meters listed twice: save anyway
        click(dlg, "Btn_OK");
        QVERIFY(!dlg.isVisible());
        QList<AccessRow> saved;
        QString error;
        QVERIFY2(readAccessList(fixture.ctx.paths.accessFile(), &saved, &error), qPrintable(error));
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved[1][AccessManufacturerId], QStringLiteral("0x14C5"));
        QCOMPARE(saved[2][AccessVersion], QStringLiteral("2"));
    }

    // Order shows the rows by a column without moving them: numbers, reading and saving keep the
    // list's order; inserting a row or pasting rows shows the list's order again first.
    void orderShowsWithoutMovingRows() {
        ShownDialog d;
        const QStringList addresses{QStringLiteral("0x300"), QStringLiteral("0x100"),
                                    QStringLiteral("0x200")};
        for (int i = 0; i < 3; ++i) {
            QStringList cells = meter(QStringLiteral("0x2C2D"));
            cells[AccessAddress] = addresses[i];
            putRow(d.dlg, i + 1, cells);
        }
        auto *order = child<QComboBox>(d.dlg, "CB_Order");
        QCOMPARE(order->currentText(), d.ctx.lang[TextId::AccessSortFileOrder]);
        const int byAddress = order->findData(int(AccessAddress));
        QVERIFY(byAddress > 0);
        QCOMPARE(order->itemText(byAddress),
                 d.ctx.lang[TextId::AccessSortBy].arg(d.ctx.lang[TextId::AccessColumnAddress].simplified()));
        order->setCurrentIndex(byAddress);
        emit order->activated(byAddress);
        ColumnGrid *asg = grid(d.dlg);
        const auto shownRows = [&] {
            QList<int> rows;
            for (int place = 1; place <= 3; ++place)
                rows << asg->verticalHeader()->logicalIndex(place);
            return rows;
        };
        QCOMPARE(shownRows(), (QList<int>{2, 3, 1}));
        QVERIFY(!asg->rowsInOrder());
        QCOMPARE(asg->cellText(2, 0), QStringLiteral("2"));
        QCOMPARE(rowTexts(d.dlg, 1)[AccessAddress], QStringLiteral("0x300"));
        // Tab and Shift+Tab follow the rows as shown: from row 1's first cell, now shown third, back
        // to the last cell of row 3 above it.
        d.dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.dlg));
        asg->setFocus();
        asg->setCurrentCell(AccessGrid::row(0), AccessGrid::column(AccessEnable));
        QTest::keyClick(asg, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), asg);
        QCOMPARE(asg->currentRow(), AccessGrid::row(2));
        QCOMPARE(asg->currentColumn(), AccessGrid::column(AccessMnemonic));

        // Insert Row: the list's order again, the row opened where the current one was.
        asg->setCurrentCell(AccessGrid::row(1), AccessGrid::column(AccessAddress));
        click(d.dlg, "Btn_InsRow");
        QVERIFY(asg->rowsInOrder());
        QCOMPARE(order->currentIndex(), 0);
        QCOMPARE(rowTexts(d.dlg, 2), emptyRow());
        QCOMPARE(rowTexts(d.dlg, 3)[AccessAddress], QStringLiteral("0x100"));

        // Pasting rows while the view is sorted and filtered: they go to the list's next rows, shown.
        order->setCurrentIndex(byAddress);
        emit order->activated(byAddress);
        child<QLineEdit>(d.dlg, "E_Find")->setText(QStringLiteral("0x1"));
        QVERIFY(asg->isRowHidden(AccessGrid::row(3)));
        asg->setCurrentCell(AccessGrid::row(2), AccessGrid::column(AccessMnemonic));
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        QTest::keySequence(asg, QKeySequence::Paste);
        QVERIFY(asg->rowsInOrder());
        QVERIFY(child<QLineEdit>(d.dlg, "E_Find")->text().isEmpty());
        QVERIFY(!asg->isRowHidden(AccessGrid::row(3)));
        QCOMPARE(rowTexts(d.dlg, 4)[AccessMnemonic], QStringLiteral("two"));

        // Sorted and filtered again, OK saves every row in the list's order (the empty row 2 moved
        // to the end when asked).
        order->setCurrentIndex(byAddress);
        emit order->activated(byAddress);
        child<QLineEdit>(d.dlg, "E_Find")->setText(QStringLiteral("0x2"));
        MessageRecorder boxes(true);
        click(d.dlg, "Btn_OK");
        QVERIFY(!d.dlg.isVisible());
        QList<AccessRow> saved;
        QString error;
        QVERIFY2(readAccessList(d.accessFile(), &saved, &error), qPrintable(error));
        QStringList savedAddresses;
        for (const AccessRow &row : saved)
            savedAddresses << row[AccessAddress];
        QCOMPARE(savedAddresses,
                 (QStringList{QStringLiteral("0x300"), QStringLiteral("0x100"), QStringLiteral("0x200")}));
        QCOMPARE(saved[2][AccessMnemonic], QStringLiteral("two"));
    }

    void mainWindowHoldsAndRetextsBothDialogs() {
        TestUtil::ProgramFolder folder;
        MainWindow main(folder.path());
        auto *access = child<QDialog>(main, "FwMBus_Access");
        auto *comm = child<QDialog>(main, "FParGen");
        main.context().lang.applyText(
            QStringLiteral("STR109 = Zugang\nSTR73 = Kommunikation\nSTR113 = Zeile weg\n"));
        main.retranslateAll();
        QCOMPARE(access->windowTitle(), QStringLiteral("Zugang"));
        QCOMPARE(comm->windowTitle(), QStringLiteral("Kommunikation"));
        QCOMPARE(child<QAbstractButton>(*access, "Btn_DelRow")->text(), QStringLiteral("Zeile weg"));
    }
};

TALVEN_TEST_MAIN(TestMeterAccessDialog)
#include "tst_meteraccessdialog.moc"
