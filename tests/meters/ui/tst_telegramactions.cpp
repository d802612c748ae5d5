#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "meters/ui/TelegramActions.h"
#include "meters/TelegramCells.h"
#include "texts/LanguageTable.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/WhenTelegramInput.h"
#include "tests/support/TestUtil.h"

#include <QDir>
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
#include <QMessageBox>
#include <QTextEdit>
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
// A warm water meter sending in the clear (BMT 03542997), and TVN 44332211's full and compact frames
// in mode 5 under CompactKey (tests/wmbus/compact_telegrams.py).
const char WaterPlain[] =
    "4C44B4099729540317067AB00000000C1322910000046D063341330F8F000000000000000000000032030"
    "08C0300000000000000490000810000DF00002F0100950100FC0100580200D0020000";
const char Mode5Full[] =
    "2E44CE521122334401167A300020054E798C138DDD98E6B18D727BDA8D80E25B668DD7D1D9EBE8692A016A3752B39E";
const char Mode5Compact[] = "1E44CE521122334401167B31001005BA74E13B8EC802BA02440A7495873715";
const char CompactKey[] = "4B1F0E2D3C5A69788796A5B4C3D2E1F0";
// Mode 7 from XYZ 20481632 whose AFL carries no MAC, and the key that decrypts it.
const char Mode7NoMac[] =
    "3B443A633216482001048C20459007002820270100007A45002007109A975472CFD755629F678F2B251D516DB281F427C0"
    "194399EAE40C76312EFB56";
const char Mode7Key[] = "6C1F0B8E2A93D4577E05C8B1F2A6394D";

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
    void keyWithoutMacIsNotConfirmed_data() { TestUtil::addShippedLanguageRows(); }
    void keyWithoutMacIsNotConfirmed();
    void readingsInTheAnswer_data() { TestUtil::addShippedLanguageRows(); }
    void readingsInTheAnswer();
    void compactFrameInTheAnswer_data() { TestUtil::addShippedLanguageRows(); }
    void compactFrameInTheAnswer();
    void allRecordsOneClickAway_data() { TestUtil::addShippedLanguageRows(); }
    void allRecordsOneClickAway();
    void fillTellsWhatItMeasures();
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
    QTest::newRow("bytes with 0x") << "0x"
                                   << "The row's key opens it. The meter reads: Volume: 12.345 m³.\n\n"
                                      "All records:\n1. Volume: 12.345 m³\n2. Flow temperature: 20.00 °C";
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
    // The history keeps the check, the key only as its fingerprint.
    const QByteArray history =
        TestUtil::readFile(QDir(f.ctx.paths.projectDir).filePath(QStringLiteral("history.jsonl")));
    QVERIFY2(history.contains("\"kind\":\"key_check\"") && history.contains("\"row\":1") &&
                 history.contains("\"key_fingerprint\":\""),
             history.constData());
    QVERIFY(!history.toUpper().contains(EllKey) && !history.contains("D3"));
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

// Mode 7 without a MAC: the row's key decrypts the telegram, but the answer does not call it the
// right key, in the window's language.
void TestTelegramActions::keyWithoutMacIsNotConfirmed() {
    QFETCH(QString, language);
    TestUtil::LanguageFixture f(language);
    MeterAccessDialog dlg(f.ctx, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    MessageRecorder messages;
    auto *grid = child<ColumnGrid>(dlg, "ASG");
    const int row = AccessGrid::row(1);
    const QStringList ids{"Y", "0x633A", "0x20481632", "1", "4"};
    for (int k = 0; k < ids.size(); ++k)
        grid->setCellText(row, AccessGrid::column(AccessEnable + k), ids[k]);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(Mode7Key));
    grid->setCurrentCell(row, AccessGrid::FirstKeyColumn);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(grid->cellText(row, AccessGrid::column(AccessKeyEnable)), QStringLiteral("Y"));

    answerInput(dlg, QString::fromLatin1(Mode7NoMac));
    chooseFromMenu(grid, row, "Act_CheckKeyWithTelegram");
    QTRY_COMPARE(messages.boxes.size(), 1);
    const QString report = messages.last(Messages::Kind::Information);
    // The readings follow the key's sentence (the decrypted records are shown, the verdict says
    // that nothing confirmed the key).
    QVERIFY2(report.contains(u' ' + f.ctx.lang[TextId::TelegramIsRowMeter].arg(2) + u' ' +
                             f.ctx.lang[TextId::TelegramKeyDecryptsNoMac] + u' ' +
                             f.ctx.lang[TextId::ReadingMeterReads].section(u'%', 0, 0)),
             qPrintable(report));
    QVERIFY(!report.contains(f.ctx.lang[TextId::TelegramKeyOpens]));
}

namespace {

// The row of a dialog started in `language` that names XYZ 20481632 (or `ids`) with `key`.
void setRow(ColumnGrid *grid, int row, const QStringList &ids, const char *key) {
    grid->setCellText(row, AccessGrid::column(AccessEnable), QStringLiteral("Y"));
    for (int k = 0; k < ids.size(); ++k)
        grid->setCellText(row, AccessGrid::column(AccessManufacturerId + k), ids[k]);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(key));
    grid->setCurrentCell(row, AccessGrid::FirstKeyColumn);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
}

// The answer box's text (report, blank line, details) for `telegrams` on `row`.
QString answerFor(QWidget &dlg, ColumnGrid *grid, int row, const QString &telegrams) {
    MessageRecorder messages;
    whenInput(dlg, [telegrams](QDialog *input, QPlainTextEdit *edit) {
        edit->setPlainText(telegrams); // pasted, lines and all
        input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    chooseFromMenu(grid, row, "Act_CheckKeyWithTelegram");
    if (!QTest::qWaitFor([&] { return messages.boxes.size() == 1; }, 30000))
        return QStringLiteral("no answer");
    return messages.last(Messages::Kind::Information);
}

} // namespace

// "Check key with telegram...": once the key opens the telegram (and for a meter that does not
// encrypt, without a key), the answer gives the meter's main readings in the window's language,
// with its decimal separator and the units' symbols, and every record under it.
void TestTelegramActions::readingsInTheAnswer() {
    QFETCH(QString, language);
    // clang-format off
    const QMap<QString, QStringList> expected{
        {"English", {"The meter reads: Volume: 12345.678 m³; Error flags: none; status: no error.",
                     "The meter reads: Volume: 9.122 m³; Date and time: 2026-03-01 19:06; status: no error.",
                     "Telegram 1: All records:\n1. Volume: 12345.678 m³\n2. Unknown quantity: 540\n3. Error flags: none\n\n"
                     "Telegram 2: All records:\n1. Volume: 9.122 m³\n2. Date and time: 2026-03-01 19:06\n3. Manufacturer data: data 0x"}},
        {"Deutsch", {"Der Zähler meldet: Volumen: 12345,678 m³; Fehlerflags: keine; Status: kein Fehler.",
                     "Der Zähler meldet: Volumen: 9,122 m³; Datum und Uhrzeit: 2026-03-01 19:06; Status: kein Fehler.",
                     "Telegramm 1: Alle Datensätze:\n1. Volumen: 12345,678 m³\n2. Unbekannte Größe: 540\n3. Fehlerflags: keine\n\n"
                     "Telegramm 2: Alle Datensätze:\n1. Volumen: 9,122 m³\n2. Datum und Uhrzeit: 2026-03-01 19:06\n3. Herstellerdaten: Daten 0x"}},
        {"Français", {"Le compteur indique : Volume : 12345,678 m³; Indicateurs d'erreur : aucun; état : aucune erreur.",
                      "Le compteur indique : Volume : 9,122 m³; Date et heure : 2026-03-01 19:06; état : aucune erreur.",
                      "Télégramme 1 : Tous les enregistrements :\n1. Volume : 12345,678 m³\n2. Grandeur inconnue : 540\n3. Indicateurs d'erreur : aucun\n\n"
                      "Télégramme 2 : Tous les enregistrements :\n1. Volume : 9,122 m³\n2. Date et heure : 2026-03-01 19:06\n3. Données du fabricant : données 0x"}},
        {"Italiano", {"Il contatore indica: Volume: 12345,678 m³; Flag di errore: nessuno; stato: nessun errore.",
                      "Il contatore indica: Volume: 9,122 m³; Data e ora: 2026-03-01 19:06; stato: nessun errore.",
                      "Telegramma 1: Tutti i record:\n1. Volume: 12345,678 m³\n2. Grandezza sconosciuta: 540\n3. Flag di errore: nessuno\n\n"
                      "Telegramma 2: Tutti i record:\n1. Volume: 9,122 m³\n2. Data e ora: 2026-03-01 19:06\n3. Dati del produttore: dati 0x"}},
    };
    // clang-format on
    QVERIFY2(expected.contains(language), qPrintable(language));
    TestUtil::LanguageFixture f(language);
    MeterAccessDialog dlg(f.ctx, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *grid = child<ColumnGrid>(dlg, "ASG");
    const int row = AccessGrid::row(1);
    setRow(grid, row, {"0x633A", "0x20481632", "1", "4"}, Mode7Key);
    const QString answer = answerFor(
        dlg, grid, row, QString::fromLatin1(Mode7FormatB) + u'\n' + QString::fromLatin1(WaterPlain));
    const QStringList parts = answer.split(QStringLiteral("\n\n"));
    QVERIFY2(parts.size() == 4, qPrintable(answer)); // two paragraphs, then the details of both
    QVERIFY2(parts[0].endsWith(u' ' + f.ctx.lang[TextId::TelegramKeyOpens] + u' ' + expected[language][0]),
             qPrintable(parts[0]));
    QVERIFY2(
        parts[1].endsWith(u' ' + f.ctx.lang[TextId::TelegramNotEncrypted] + u' ' + expected[language][1]),
        qPrintable(parts[1]));
    QVERIFY2((parts[2] + QStringLiteral("\n\n") + parts[3]).startsWith(expected[language][2]),
             qPrintable(answer));

    // A wrong key: no readings, and the answer says why.
    setRow(grid, row, {"0x633A", "0x20481632", "1", "4"}, EllKey);
    const QString wrong = answerFor(dlg, grid, row, QString::fromLatin1(Mode7FormatB));
    QVERIFY2(wrong.endsWith(u' ' + f.ctx.lang[TextId::TelegramKeyDoesNotOpen]), qPrintable(wrong));
}

// A compact frame is read with the layout of the full frame pasted before it; alone, the answer says
// the key is right and a full frame is needed first, never that the key is wrong.
void TestTelegramActions::compactFrameInTheAnswer() {
    QFETCH(QString, language);
    const QMap<QString, QString> compactReading{
        {"English",
         "The meter reads: Volume: 55667.788 m³; Date and time: 2024-09-16 17:44; Error flags: 0x0004; "
         "status: no error."},
        {"Deutsch",
         "Der Zähler meldet: Volumen: 55667,788 m³; Datum und Uhrzeit: 2024-09-16 17:44; Fehlerflags: "
         "0x0004; Status: kein Fehler."},
        {"Français",
         "Le compteur indique : Volume : 55667,788 m³; Date et heure : 2024-09-16 17:44; Indicateurs "
         "d'erreur : 0x0004; état : aucune erreur."},
        {"Italiano",
         "Il contatore indica: Volume: 55667,788 m³; Data e ora: 2024-09-16 17:44; Flag di errore: "
         "0x0004; stato: nessun errore."}};
    TestUtil::LanguageFixture f(language);
    MeterAccessDialog dlg(f.ctx, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *grid = child<ColumnGrid>(dlg, "ASG");
    const int row = AccessGrid::row(0);
    setRow(grid, row, {"0x52CE", "0x44332211", "1", "0x16"}, CompactKey);
    const QString alone = answerFor(dlg, grid, row, QString::fromLatin1(Mode5Compact));
    QVERIFY2(alone.endsWith(u' ' + f.ctx.lang[TextId::TelegramKeyOpens] + u' ' +
                            f.ctx.lang[TextId::ReadingNeedsFullFrame]),
             qPrintable(alone));
    QVERIFY(!alone.contains(f.ctx.lang[TextId::TelegramKeyDoesNotOpen]));
    const QString both =
        answerFor(dlg, grid, row, QString::fromLatin1(Mode5Full) + u'\n' + QString::fromLatin1(Mode5Compact));
    const QString second = both.split(QStringLiteral("\n\n")).value(1);
    QVERIFY2(second.endsWith(u' ' + f.ctx.lang[TextId::TelegramKeyOpens] + u' ' + compactReading[language]),
             qPrintable(both));
}

// The answer box itself: the readings in view, every record behind a button in the table's words,
// which opens them and then says it hides them.
void TestTelegramActions::allRecordsOneClickAway() {
    QFETCH(QString, language);
    TestUtil::LanguageFixture f(language);
    const QString details = QStringLiteral("1. 2. 3.");
    const auto box =
        Messages::detailsBox(nullptr, QStringLiteral("answer"), details, f.ctx.lang[TextId::ReadingShowAll],
                             f.ctx.lang[TextId::ReadingHideAll]);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QAbstractButton *more = nullptr;
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            more = button;
    QVERIFY(more);
    auto *edit = box->findChild<QTextEdit *>();
    QVERIFY(edit);
    QCOMPARE(more->text(), f.ctx.lang[TextId::ReadingShowAll]);
    QCOMPARE(more->accessibleName(), f.ctx.lang[TextId::ReadingShowAll]);
    QVERIFY(!edit->isVisible());
    more->click();
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(edit->toPlainText(), details);
    QCOMPARE(more->text(), f.ctx.lang[TextId::ReadingHideAll]);
    more->click();
    QTRY_VERIFY(!edit->isVisible());
    QCOMPARE(more->text(), f.ctx.lang[TextId::ReadingShowAll]);
    QVERIFY(box->isVisible()); // the button opens the records, it does not close the answer
}

// "Fill from telegram..." says, while the telegram is in the box, which ids the row takes, the
// medium, and what the meter measures (from its records when they can be read).
void TestTelegramActions::fillTellsWhatItMeasures() {
    ShownDialog shown;
    QString preview, empty;
    bool hiddenWhenNone = false;
    whenInput(shown.dlg, [&](QDialog *input, QPlainTextEdit *edit) {
        auto *label = child<QLabel>(*input, "L_Telegram_Preview");
        hiddenWhenNone = !label->isVisibleTo(input);
        edit->setPlainText(QString::fromLatin1(WaterPlain));
        preview = label->isVisibleTo(input) ? label->text() : QString();
        edit->setPlainText(QStringLiteral("1D44"));
        empty = label->isVisibleTo(input) ? label->text() : QString();
        input->reject();
    });
    chooseFromMenu(shown.grid, AccessGrid::row(0), "Act_FillFromTelegram");
    QTRY_VERIFY(!preview.isEmpty());
    QVERIFY(hiddenWhenNone);
    QCOMPARE(preview,
             QStringLiteral("The row takes Manufacturer ID 0x09B4, Address 0x03542997, Version 0x17 and "
                            "Device Type 0x06. Medium: Warm water. It measures: Volume."));
    QCOMPARE(empty, QString());
    // Encrypted and no key in the row: the medium's usual quantity.
    QCOMPARE(
        TelegramCells::fillPreview(LanguageTable::english(), QString::fromLatin1(Mode7FormatB), std::nullopt),
        QStringLiteral("The row takes Manufacturer ID 0x633A, Address 0x20481632, Version 0x01 and Device "
                       "Type 0x04. Medium: Heat (outlet). It measures: Energy."));
}

TALVEN_TEST_MAIN(TestTelegramActions)
#include "tst_telegramactions.moc"
