#include "report/ui/ReportWindow.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/WhenShown.h"
#include "tests/support/gui/WhenTelegramInput.h"

#include "app/SingleInstance.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "app/ui/OpenConfigurationDialog.h"
#include "base/ProductInfo.h"
#include "comm/CommSettings.h"
#include "comm/ui/CommSettingsDialog.h"
#include "i18n/ui/SoftwareOptionsDialog.h"
#include "meters/AccessHints.h"
#include "meters/AccessList.h"
#include "meters/TelegramCells.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "meters/ui/TelegramActions.h"
#include "ping/EchoClient.h"
#include "texts/LanguageTable.h"
#include "update/ui/UpdateDeviceDialog.h"
#include "update/ui/UpdaterProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

#include <cerrno>

// Every window, page, menu and message box of the main road in a language whose every entry is
// the English text between markers: a text without them is English that never went through the
// language table. The language is made here from the built-in defaults; it is not shipped.
class TestPseudoLanguage : public QObject {
    Q_OBJECT
private slots:
    void messageBoxes();
    void mainWindowAndConfigurations();
    void setCommunication();
    void meterAccess();
    void meterAccessCsvAndFind();
    void telegrams();
    void updateDevice();
    void progressWindow();
    void reportWindow();
    void softwareOptions();
    void runningCopyAndFolders();
};

using TestUtil::child;

namespace {

constexpr QChar Open = u'⟦';
constexpr QChar Close = u'⟧';
const QString ConfigurationName = QStringLiteral("Plant");
const QString PseudoName = QStringLiteral("Pseudo");

// How a reader's refusal begins: the file named by the table's entry, then the reason's text up to
// its first place-holder.
QString namedReason(const LanguageTable &texts, const QString &file, TextId reason) {
    const QString named =
        texts[TextId::ReadFileNamed].arg(QDir::toNativeSeparators(file), QStringLiteral("\x01"));
    return named.section(u'\x01', 0, 0) + texts[reason].section(u'%', 0, 0);
}

// The test's language: every built-in text wrapped in the markers.
QByteArray pseudoLanguage() {
    QString text = QStringLiteral("\uFEFF");
    const QStringList &defaults = LanguageTable::defaults();
    for (qsizetype i = 0; i < defaults.size(); ++i)
        text += QStringLiteral("STR ") + QString::number(i) + QStringLiteral(" = ") + Open +
                defaults[i].trimmed() + Close + QStringLiteral("\r\n");
    return text.toUtf8();
}

// What may stand outside the markers, or fill an entry's place-holder: the product's and the
// device's names, the maker's address, the names of files, of the files' elements and attributes,
// of the test's configuration and language, the meter's letters.
const QStringList Allowed = QStringList{ProductInfo::mainCaption(),
                                        ProductInfo::SoftwareDescription,
                                        ProductInfo::SoftwareCode,
                                        ProductInfo::DeviceName,
                                        ProductInfo::WebDomain,
                                        ConfigurationName,
                                        PseudoName,
                                        QStringLiteral("ParGen.xml"),
                                        QStringLiteral("wMBus_Access.xml"),
                                        QStringLiteral("TCP_Talven_Update.exe"),
                                        QStringLiteral("TCP_Talven_Update"),
                                        QStringLiteral("KAM")} +
                            accessAttributeNames() + CommSettings::elementNames();
// Numbers, hex numbers, addresses, paths: data, not words.
const QRegularExpression
    Data(QStringLiteral(R"((?:[A-Za-z]:)?[/\\]\S*|\b0x[0-9A-Fa-f]+\b|\bU\+[0-9A-F]{4,}\b)"));
const QRegularExpression Letter(QStringLiteral(R"(\p{L})"));

// The entries' texts as patterns whose place-holders (%1 to %9) take anything: what a marked
// span holds must be one of them, and what fills its place-holders is checked again.
const QList<QRegularExpression> &entryPatterns() {
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        static const QRegularExpression placeHolder(QStringLiteral("%[1-9]"));
        // Each twice: place-holders taking as much and as little as they can, for an entry whose
        // filler may hold the text between its place-holders ("%1: %2" with a reason holding ": ").
        for (const QString &text : LanguageTable::defaults()) {
            for (const QString &any : {QStringLiteral("(.*)"), QStringLiteral("(.*?)")}) {
                QString pattern;
                qsizetype at = 0;
                for (QRegularExpressionMatchIterator it = placeHolder.globalMatch(text.trimmed());
                     it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    pattern +=
                        QRegularExpression::escape(text.trimmed().mid(at, m.capturedStart() - at)) + any;
                    at = m.capturedEnd();
                }
                pattern += QRegularExpression::escape(text.trimmed().mid(at));
                list << QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                           QRegularExpression::DotMatchesEverythingOption);
            }
        }
        return list;
    }();
    return patterns;
}

QString leakOf(QString text, const QStringList &alsoAllowed = {});

// What of the marked span `inside` (its markers taken off) is words outside the table: nothing
// when it is an entry whose place-holders hold no leak.
QString leakInside(const QString &inside, const QStringList &alsoAllowed) {
    QString best = inside;
    for (const QRegularExpression &pattern : entryPatterns()) {
        const QRegularExpressionMatch m = pattern.match(inside);
        if (!m.hasMatch())
            continue;
        QString leak;
        for (int i = 1; i <= m.lastCapturedIndex() && leak.isEmpty(); ++i)
            leak = leakOf(m.captured(i), alsoAllowed);
        if (leak.isEmpty())
            return {};
        best = leak;
    }
    return best;
}

// What of `text` is words outside the markers, or inside a marked span but not the entry's own
// (what fills its place-holders); empty when none.
QString leakOf(QString text, const QStringList &alsoAllowed) {
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    QString outside;
    QString span;
    QStringList leaks;
    int depth = 0;
    for (const QChar c : text) {
        if (c == Open && depth++ == 0) {
            span.clear();
            continue;
        }
        if (c == Close && depth > 0 && --depth == 0) {
            if (const QString leak = leakInside(span, alsoAllowed); !leak.isEmpty())
                leaks << leak;
            continue;
        }
        (depth == 0 ? outside : span) += c;
    }
    for (const QString &allowed : Allowed + alsoAllowed)
        outside.replace(allowed, QStringLiteral(" "));
    outside.remove(Data);
    if (outside.contains(Letter))
        leaks.prepend(outside.simplified());
    return leaks.join(QStringLiteral(" | "));
}

QString nameOf(const QObject *o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Every text `window` shows now: its title, and of each control in view its text, title,
// tooltip, tabs, items, headers and menu entries.
QStringList shownTexts(const QWidget *window) {
    QStringList texts;
    const auto add = [&texts](const QObject *where, const QString &what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts << nameOf(where) + u' ' + what + QStringLiteral(": ") + text;
    };
    add(window, QStringLiteral("title"), window->windowTitle());
    add(window, QStringLiteral("tooltip"), window->toolTip());
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || qobject_cast<const QMenu *>(w))
            continue;
        add(w, QStringLiteral("tooltip"), w->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(w))
            add(w, QStringLiteral("text"), label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            add(w, QStringLiteral("text"), button->text());
        if (const auto *group = qobject_cast<const QGroupBox *>(w))
            add(w, QStringLiteral("title"), group->title());
        if (const auto *tabs = qobject_cast<const QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, QStringLiteral("tab"), tabs->tabText(i));
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            add(w, QStringLiteral("placeholder"), edit->placeholderText());
        if (const auto *combo = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, QStringLiteral("item"), combo->itemText(i));
        if (const auto *table = qobject_cast<const QTableWidget *>(w)) {
            // The cells hold the installer's data; their hints and the headers are the program's.
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem *item = table->item(r, c))
                        add(w, QStringLiteral("cell tooltip"), item->toolTip());
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem *item = table->horizontalHeaderItem(c))
                    add(w, QStringLiteral("header"), item->text());
        }
    }
    for (const QMenu *menu : window->findChildren<QMenu *>())
        for (const QAction *action : menu->actions())
            add(menu, QStringLiteral("item"), action->text());
    return texts;
}

// The texts of `window` with words outside the markers.
QStringList leaks(const QWidget *window, const QStringList &alsoAllowed = {}) {
    QStringList found;
    for (const QString &text : shownTexts(window)) {
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        if (!leakOf(text.mid(colon + 2), alsoAllowed).isEmpty())
            found << text;
    }
    return found;
}

#define VERIFY_MARKED(window, ...)                                                                           \
    do {                                                                                                     \
        const QStringList found = leaks(window, ##__VA_ARGS__);                                              \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));                                            \
        QVERIFY(!shownTexts(window).isEmpty());                                                              \
    } while (false)

// Every box recorded so far carries the markers; the boxes are then forgotten.
#define VERIFY_BOXES(recorder, count, ...)                                                                   \
    do {                                                                                                     \
        QCOMPARE((recorder).boxes.size(), count);                                                            \
        for (const MessageRecorder::Box &box : std::as_const((recorder).boxes))                              \
            QVERIFY2(leakOf(box.text, ##__VA_ARGS__).isEmpty(), qPrintable(box.text));                       \
        (recorder).clear();                                                                                  \
    } while (false)

// A program folder in the test's language, its main window started; with a configuration created
// through New Configuration unless `withConfiguration` is false.
struct PseudoMain {
    TestUtil::ProgramFolder folder;
    std::unique_ptr<MainWindow> main;
    explicit PseudoMain(bool withConfiguration = true,
                        const std::function<void(const TestUtil::ProgramFolder &)> &prepare = {}) {
        folder.write(QStringLiteral("LANGUAGE/") + PseudoName + QStringLiteral(".lng"), pseudoLanguage());
        folder.write(QStringLiteral("Oxlen.xml"),
                     "<Conf_Settings><lastlang><language>Pseudo</language></lastlang>"
                     "</Conf_Settings>");
        if (prepare)
            prepare(folder);
        main = std::make_unique<MainWindow>(folder.path());
        if (main->context().settings.language != PseudoName)
            TestUtil::failTest(QStringLiteral("the program did not start in the test's language"));
        if (withConfiguration) {
            auto *dialog = child<NewConfigurationDialog>(main.get(), "FNew_Project");
            TestUtil::whenShown(
                dialog,
                [dialog] {
                    child<QLineEdit>(dialog, "E_New_Proj")->setText(ConfigurationName);
                    child<QAbstractButton>(dialog, "Btn_OK")->click();
                },
                [&] { click("Btn_New"); });
        }
    }
    void click(const char *name, const std::source_location &where = std::source_location::current()) const {
        auto *button = main->findChild<QAbstractButton *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!button)
            TestUtil::failTest(QStringLiteral("no button %1 on the main window").arg(QLatin1String(name)),
                               where);
        button->click();
    }
    AppContext &ctx() const { return main->context(); }
};

// Sets the octet or port edit `name` of Set Communication.
void setEdit(QWidget *dialog, const QString &name, const QString &text) {
    child<QLineEdit>(dialog, name)->setText(text);
}

// Right-clicks the grid's data row and opens its context menu.
QMenu *openMenu(ColumnGrid *grid, int row) {
    const QPoint at = grid->visualRect(grid->model()->index(row, AccessGrid::column(AccessAddress))).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    auto *menu = child<QMenu>(*grid, "TelegramMenu");
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 30000))
        TestUtil::failTest(QStringLiteral("the telegram menu did not open"));
    return menu;
}

// Answers every echo at once, or refuses to send one.
class ToldEchoClient : public EchoClient {
public:
    bool answers = true;
    qint64 now = 0;
    bool send(const QString &, const QByteArray &, QString *error) override {
        if (!answers) {
            if (error)
                *error = QStringLiteral("/dev/null");
            return false;
        }
        QTimer::singleShot(0, this, [this] {
            ++now;
            emit replied(64);
        });
        return true;
    }
    void cancel() override {}
};

const char EllCtr[] = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC";

} // namespace

// The boxes' own parts: their titles and the standard buttons.
void TestPseudoLanguage::messageBoxes() {
    PseudoMain pseudo(false);
    for (const Messages::Kind kind : {Messages::Kind::Error, Messages::Kind::Information,
                                      Messages::Kind::Question, Messages::Kind::Choice}) {
        const std::unique_ptr<QMessageBox> box =
            Messages::messageBox(kind, pseudo.main.get(), QStringLiteral("%1x%2").arg(Open, Close));
        QVERIFY2(leakOf(box->windowTitle()).isEmpty(), qPrintable(box->windowTitle()));
        for (const QAbstractButton *button : box->buttons())
            QVERIFY2(leakOf(button->text()).isEmpty(), qPrintable(button->text()));
        QCOMPARE(box->buttons().isEmpty(), kind == Messages::Kind::Choice);
    }
    const std::unique_ptr<QMessageBox> choice = Messages::choiceBox(
        pseudo.main.get(), QStringLiteral("x"),
        {pseudo.ctx().lang[TextId::ConfigFileReload], pseudo.ctx().lang[TextId::ConfigFileCancel]}, 1, 1);
    QVERIFY(leakOf(choice->windowTitle()).isEmpty());
}

// The main window before and after a configuration, with and without the update notice; New and
// Open Configuration with the refusal of an empty name; a change of language re-texts it all.
void TestPseudoLanguage::mainWindowAndConfigurations() {
    PseudoMain pseudo(false);
    MainWindow *main = pseudo.main.get();
    main->show();
    VERIFY_MARKED(main);
    main->showUpdateNotice(true);
    QVERIFY(child<QLabel>(main, "LL_Update")->isVisibleTo(main));
    VERIFY_MARKED(main);
    main->showUpdateNotice(false);

    MessageRecorder boxes;
    auto *newDialog = child<NewConfigurationDialog>(main, "FNew_Project");
    TestUtil::whenShown(
        newDialog,
        [&] {
            VERIFY_MARKED(newDialog);
            child<QAbstractButton>(newDialog, "Btn_OK")->click(); // no name
            VERIFY_BOXES(boxes, 1);
            child<QLineEdit>(newDialog, "E_New_Proj")->setText(ConfigurationName);
            child<QAbstractButton>(newDialog, "Btn_OK")->click();
        },
        [&] { pseudo.click("Btn_New"); });
    QCOMPARE(pseudo.ctx().paths.projectName(), ConfigurationName);
    VERIFY_MARKED(main);

    auto *openDialog = child<OpenConfigurationDialog>(main, "FOpenConf");
    QStringList prompts;
    openDialog->setNameAsker([&](const QString &prompt, const QString &) -> std::optional<QString> {
        prompts << prompt;
        return ConfigurationName; // taken: refused
    });
    TestUtil::whenShown(
        openDialog,
        [&] {
            VERIFY_MARKED(openDialog);
            // The current configuration is selected: it is not deleted or renamed; a copy under
            // a name taken is refused.
            child<QAbstractButton>(openDialog, "Btn_Delete")->click();
            child<QAbstractButton>(openDialog, "Btn_Rename")->click();
            child<QAbstractButton>(openDialog, "Btn_Copy")->click();
            VERIFY_BOXES(boxes, 3, {ConfigurationName});
            QCOMPARE(prompts.size(), 1);
            QVERIFY2(leakOf(prompts.at(0), {ConfigurationName}).isEmpty(), qPrintable(prompts.at(0)));
            child<QAbstractButton>(openDialog, "Btn_Cancel")->click();
        },
        [&] { pseudo.click("Btn_Open"); });

    // Another language at once: the Active Configuration frame included.
    const QString opened = pseudo.ctx().lang[TextId::MainOpenedConfiguration];
    pseudo.ctx().lang.loadDefaults();
    main->retranslateAll();
    auto *grid = child<QTableWidget>(main, "ASG");
    QCOMPARE(grid->horizontalHeaderItem(AccessGrid::column(AccessVersion))->toolTip(),
             AccessHints::columnHint(LanguageTable::english(), AccessVersion));
    QCOMPARE(child<QLabel>(main, "L_Name_Conf")->text(),
             LanguageTable::defaults()[int(TextId::MainOpenedConfiguration)]);
    QVERIFY(opened.startsWith(Open));
    // And back: every text of the main window and of a dialog is marked again at once.
    pseudo.ctx().lang.applyText(QString::fromUtf8(pseudoLanguage()));
    main->retranslateAll();
    VERIFY_MARKED(main);
    auto *comm = child<CommSettingsDialog>(main, "FParGen");
    TestUtil::whenShown(
        comm,
        [comm] {
            QStringList names;
            for (const QComboBox *combo : comm->findChildren<QComboBox *>())
                for (int i = 0; i < combo->count(); ++i)
                    names << combo->itemText(i);
            VERIFY_MARKED(comm, names);
        },
        [&] { pseudo.click("Btn_Prm_Gen"); });
}

// Set Communication: each field's refusal, the network warning's question, the question at
// Cancel after an edit.
void TestPseudoLanguage::setCommunication() {
    PseudoMain pseudo;
    auto *dialog = child<CommSettingsDialog>(pseudo.main.get(), "FParGen");
    MessageRecorder boxes(false);
    QStringList fields;
    for (const char *prefix : {"E_Eth_IP", "E_Eth_SM", "E_Eth_GAT", "E_Eth_IP_Comp"})
        for (int i = 1; i <= 4; ++i)
            fields << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
    TestUtil::whenShown(
        dialog,
        [&] {
            // The radio modes and channels are the standard's names.
            QStringList names;
            for (const QComboBox *combo : dialog->findChildren<QComboBox *>())
                for (int i = 0; i < combo->count(); ++i)
                    names << combo->itemText(i);
            VERIFY_MARKED(dialog, names);
            child<QCheckBox>(dialog, "CB_Eth_EN_GAT")->setChecked(true);
            for (const QString &field : std::as_const(fields)) {
                const QString before = child<QLineEdit>(dialog, field)->text();
                setEdit(dialog, field, QStringLiteral("300"));
                child<QAbstractButton>(dialog, "Btn_OK")->click();
                QVERIFY2(boxes.boxes.size() == 1, qPrintable(field));
                VERIFY_BOXES(boxes, 1);
                setEdit(dialog, field, before);
            }
            const QString port = child<QLineEdit>(dialog, "E_Eth_PORT")->text();
            setEdit(dialog, QStringLiteral("E_Eth_PORT"), QStringLiteral("0"));
            child<QAbstractButton>(dialog, "Btn_OK")->click();
            VERIFY_BOXES(boxes, 1);
            setEdit(dialog, QStringLiteral("E_Eth_PORT"), port);
            // A mask with a hole: asked, answered No, the window marks the addresses.
            setEdit(dialog, QStringLiteral("E_Eth_SM2"), QStringLiteral("0"));
            child<QAbstractButton>(dialog, "Btn_OK")->click();
            VERIFY_BOXES(boxes, 1);
            VERIFY_MARKED(dialog, names);
            child<QAbstractButton>(dialog, "Btn_Cancel")->click(); // asks, No keeps the window
            VERIFY_BOXES(boxes, 1);
            boxes.answer = true;
            child<QAbstractButton>(dialog, "Btn_Cancel")->click();
        },
        [&] { pseudo.click("Btn_Prm_Gen"); });
}

// wM-Bus Access: the column hints, a cell marked as read as decimal and its question at OK,
// Insert Row and Delete Row, the question at Cancel after the edits.
void TestPseudoLanguage::meterAccess() {
    PseudoMain pseudo;
    auto *dialog = child<MeterAccessDialog>(pseudo.main.get(), "FwMBus_Access");
    MessageRecorder boxes(false);
    TestUtil::whenShown(
        dialog,
        [&] {
            VERIFY_MARKED(dialog);
            auto *grid = child<ColumnGrid>(dialog, "ASG");
            const int row = AccessGrid::row(0);
            grid->setCellText(row, AccessGrid::column(AccessEnable), QStringLiteral("Y"));
            grid->setCellText(row, AccessGrid::column(AccessManufacturerId), QStringLiteral("0x2C2D"));
            grid->setCellText(row, AccessGrid::column(AccessAddress), QStringLiteral("12345678"));
            grid->setCellText(row, AccessGrid::column(AccessKey1), QStringLiteral("10"));
            grid->setCellText(row + 1, AccessGrid::column(AccessEnable), QStringLiteral("Y"));
            grid->setCellText(row + 1, AccessGrid::column(AccessManufacturerId), QStringLiteral("0x2C2D"));
            grid->setCellText(row + 1, AccessGrid::column(AccessAddress), QStringLiteral("12345678"));
            QVERIFY(!grid->item(row, AccessGrid::column(AccessKey1))->toolTip().isEmpty());
            VERIFY_MARKED(dialog);
            child<QAbstractButton>(dialog, "Btn_OK")->click(); // the decimal readings: asked, No
            VERIFY_BOXES(boxes, 1);
            grid->setCellText(row, AccessGrid::column(AccessKey1), QStringLiteral("0x10"));
            grid->setCellText(row, AccessGrid::column(AccessAddress), QStringLiteral("0x12345678"));
            grid->setCellText(row + 1, AccessGrid::column(AccessAddress), QStringLiteral("0x12345678"));
            child<QAbstractButton>(dialog, "Btn_OK")->click(); // the meter listed twice: asked, No
            VERIFY_BOXES(boxes, 1);
            VERIFY_MARKED(dialog);
            grid->setCellText(row + 1, AccessGrid::column(AccessVersion), QStringLiteral("300"));
            grid->setCellText(row + 1, AccessGrid::column(AccessAddress), QStringLiteral("0x1"));
            boxes.answer = true;
            child<QAbstractButton>(dialog, "Btn_OK")->click(); // version out of range: refused
            VERIFY_BOXES(boxes, 1);
            // A character the file cannot store: the writer refuses it.
            for (const int r : {row, row + 1})
                for (const int c : {AccessVersion, AccessDeviceType})
                    grid->setCellText(r, AccessGrid::column(c), QStringLiteral("0x01"));
            grid->setCellText(row + 1, AccessGrid::column(AccessMnemonic),
                              QStringLiteral("a") + QChar(0x01) + u'b');
            child<QAbstractButton>(dialog, "Btn_OK")->click();
            QVERIFY2(boxes.last().contains(QLatin1String("U+0001")), qPrintable(boxes.last()));
            VERIFY_BOXES(boxes, 1);
            boxes.answer = false;
            grid->setCurrentCell(row, AccessGrid::column(AccessAddress));
            child<QAbstractButton>(dialog, "Btn_InsRow")->click();
            child<QAbstractButton>(dialog, "Btn_DelRow")->click(); // asked, No
            VERIFY_BOXES(boxes, 1);
            VERIFY_MARKED(dialog);
            child<QAbstractButton>(dialog, "Btn_Cancel")->click(); // edits: asked, No
            VERIFY_BOXES(boxes, 1);
            boxes.answer = true;
            child<QAbstractButton>(dialog, "Btn_Cancel")->click();
        },
        [&] { pseudo.click("Btn_wMBus_Access"); });
}

// wM-Bus Access's CSV file and Find: Import Meters with a refused line, a file that cannot be read,
// the keys' question of Export CSV, Find's count and Order's entries.
void TestPseudoLanguage::meterAccessCsvAndFind() {
    PseudoMain pseudo;
    auto *dialog = child<MeterAccessDialog>(pseudo.main.get(), "FwMBus_Access");
    MessageRecorder boxes(false);
    const QString csv = pseudo.folder.file(QStringLiteral("meters.csv"));
    pseudo.folder.write(QStringLiteral("meters.csv"),
                        "Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n"
                        "Y,KAM,0x11111111,1,7,0011,Y,\r\nY,KAM,0x11111111,1,7,,N,\r\n");
    const QString folderCsv = pseudo.folder.file(QStringLiteral("folder.csv"));
    QVERIFY(QDir().mkpath(folderCsv));
    const auto drop = [&](const QString &path) {
        QWidget *viewport = child<ColumnGrid>(dialog, "ASG")->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    TestUtil::whenShown(
        dialog,
        [&] {
            auto *grid = child<ColumnGrid>(dialog, "ASG");
            const int row = AccessGrid::row(0);
            grid->setCellText(row, AccessGrid::column(AccessEnable), QStringLiteral("Y"));
            grid->setCellText(row, AccessGrid::column(AccessManufacturerId), QStringLiteral("0x2C2D"));
            grid->setCellText(row, AccessGrid::column(AccessAddress), QStringLiteral("0x12345678"));
            grid->setCellText(row, AccessGrid::column(AccessKey1), QStringLiteral("0x10"));

            // Import Meters: a key too short on line 2, the same meter twice (when replacing).
            bool previewed = false;
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
                auto *preview = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!preview || preview->objectName() != QLatin1String("FCsvImport") || !preview->isVisible())
                    return;
                poll.stop();
                VERIFY_MARKED(preview, {QStringLiteral("meters.csv")});
                auto *problems = child<QListWidget>(preview, "LW_CsvProblems");
                QCOMPARE(problems->count(), 1);
                for (int i = 0; i < problems->count(); ++i)
                    QVERIFY2(leakOf(problems->item(i)->text(), {}).isEmpty(),
                             qPrintable(problems->item(i)->text()));
                pseudo.folder.write(
                    QStringLiteral("meters.csv"),
                    "Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n"
                    "Y,KAM,0x11111111,1,7,,N,\r\n");
                previewed = true;
                preview->reject();
            });
            poll.start();
            drop(csv);
            QTRY_VERIFY_WITH_TIMEOUT(previewed, 30000);
            // A preview that is taken: its summary.
            previewed = false;
            QTimer poll2;
            poll2.setInterval(10);
            QObject::connect(&poll2, &QTimer::timeout, &poll2, [&] {
                auto *preview = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!preview || preview->objectName() != QLatin1String("FCsvImport") || !preview->isVisible())
                    return;
                poll2.stop();
                child<QAbstractButton>(preview, "RB_CsvReplace")->click();
                VERIFY_MARKED(preview, {QStringLiteral("meters.csv")});
                previewed = true;
                child<QAbstractButton>(preview, "Btn_CsvOk")->click();
            });
            poll2.start();
            drop(csv);
            QTRY_VERIFY_WITH_TIMEOUT(previewed, 30000);

            drop(folderCsv); // cannot be read: a folder
            QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
            VERIFY_BOXES(boxes, 1, {QStringLiteral("folder.csv")});

            // Export CSV with a key in the list: the keys' question; the file dialog is left.
            grid->setCellText(row, AccessGrid::column(AccessKey1), QStringLiteral("0x10"));
            QTimer files;
            files.setInterval(10);
            QObject::connect(&files, &QTimer::timeout, &files, [&] {
                auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!chooser)
                    return;
                files.stop();
                QCOMPARE(chooser->windowTitle().front(), Open);
                chooser->reject();
            });
            files.start();
            child<QAction>(dialog, "Act_ExportCsv")->trigger();
            QVERIFY(!files.isActive());
            VERIFY_BOXES(boxes, 1);

            child<QLineEdit>(dialog, "E_Find")->setText(QStringLiteral("KAM"));
            VERIFY_MARKED(dialog);
            QVERIFY(!child<QLabel>(dialog, "L_FindCount")->text().isEmpty());
            boxes.answer = true;
            child<QAbstractButton>(dialog, "Btn_Cancel")->click();
        },
        [&] { pseudo.click("Btn_wMBus_Access"); });
}

// The grid's context menu, the telegram box with a refused text, both answers, the id hints.
void TestPseudoLanguage::telegrams() {
    PseudoMain pseudo;
    auto *dialog = child<MeterAccessDialog>(pseudo.main.get(), "FwMBus_Access");
    MessageRecorder boxes;
    // The telegram reader's own reason for a text that is none stays in its words.
    QString reason;
    QVERIFY(!TelegramCells::idCellTexts(u"1D44", &reason));
    const QStringList readerReason{reason};
    TestUtil::whenShown(
        dialog,
        [&] {
            auto *grid = child<ColumnGrid>(dialog, "ASG");
            const int row = AccessGrid::row(0);
            QMenu *menu = openMenu(grid, row);
            VERIFY_MARKED(dialog);
            menu->hide();

            // Fill from telegram: a text that is none is refused in the box, a telegram fills the row.
            // Found in the box, told after it has closed: a failed check must not leave it open.
            bool refusalSeen = false;
            QStringList inputLeaks{QStringLiteral("the box did not open")};
            TestUtil::whenTelegramInput(*dialog, [&](QDialog *input) {
                QTest::keyClicks(child<QPlainTextEdit>(input, "E_Telegram"), QStringLiteral("1D44"));
                auto *ok = input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
                ok->click();
                auto *refusal = child<QLabel>(input, "L_Telegram_Refusal");
                refusalSeen = refusal->isVisibleTo(input);
                inputLeaks = leaks(input, readerReason);
                child<QPlainTextEdit>(input, "E_Telegram")->setPlainText(QString::fromLatin1(EllCtr));
                ok->click();
            });
            QMenu *fill = openMenu(grid, row);
            fill->setActiveAction(child<QAction>(*fill, "Act_FillFromTelegram"));
            QTest::keyClick(fill, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(grid->cellText(row, AccessGrid::column(AccessDeviceType)),
                                      QStringLiteral("0x16"), 30000);
            QVERIFY(refusalSeen);
            QVERIFY2(inputLeaks.isEmpty(), qPrintable(inputLeaks.join(u'\n')));
            // The medium's name is the Device Type cell's hint, the letters the Manufacturer ID's.
            auto *actions = child<TelegramActions>(dialog, "TelegramActions");
            const QString medium = actions->cellToolTip(row, AccessGrid::column(AccessDeviceType));
            QVERIFY2(!medium.isEmpty() && leakOf(medium).isEmpty(), qPrintable(medium));

            // Check key: two telegrams, one no telegram, one of the row's meter with its key off.
            inputLeaks = QStringList{QStringLiteral("the box did not open")};
            TestUtil::whenTelegramInput(*dialog, [&](QDialog *input) {
                inputLeaks = leaks(input);
                child<QPlainTextEdit>(input, "E_Telegram")
                    ->setPlainText(QString::fromLatin1(EllCtr) + QStringLiteral("\n1D44"));
                input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            QMenu *check = openMenu(grid, row);
            check->setActiveAction(child<QAction>(*check, "Act_CheckKeyWithTelegram"));
            QTest::keyClick(check, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
            QVERIFY(boxes.last(Messages::Kind::Information).contains(QStringLiteral("KAM")));
            QVERIFY2(inputLeaks.isEmpty(), qPrintable(inputLeaks.join(u'\n')));
            VERIFY_BOXES(boxes, 1, readerReason);
            // A key that opens it.
            grid->setCellText(row, AccessGrid::column(AccessKeyEnable), QStringLiteral("Y"));
            TestUtil::whenTelegramInput(*dialog, [&](QDialog *input) {
                child<QPlainTextEdit>(input, "E_Telegram")->setPlainText(QString::fromLatin1(EllCtr));
                input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            QMenu *again = openMenu(grid, row);
            again->setActiveAction(child<QAction>(*again, "Act_CheckKeyWithTelegram"));
            QTest::keyClick(again, Qt::Key_Return);
            QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
            VERIFY_BOXES(boxes, 1);
            boxes.answer = true;
            child<QAbstractButton>(dialog, "Btn_Cancel")->click();
        },
        [&] { pseudo.click("Btn_wMBus_Access"); });
}

// Update Device: a failed ping, the refused address, the hint to ping first, page 2 and the
// missing updater.
void TestPseudoLanguage::updateDevice() {
    PseudoMain pseudo;
    MessageRecorder boxes;
    // The image is built from saved settings.
    auto *comm = child<CommSettingsDialog>(pseudo.main.get(), "FParGen");
    TestUtil::whenShown(
        comm, [comm] { child<QAbstractButton>(comm, "Btn_OK")->click(); },
        [&] { pseudo.click("Btn_Prm_Gen"); });
    VERIFY_BOXES(boxes, 0);
    // Before that, a configuration whose settings were never saved is refused.
    auto *dialog = child<UpdateDeviceDialog>(pseudo.main.get(), "FBootTCP");
    ToldEchoClient client;
    dialog->setEchoClient(&client, [&client] { return client.now; });
    TestUtil::whenShown(
        dialog,
        [&] {
            VERIFY_MARKED(dialog);
            child<QAbstractButton>(dialog, "Btn_Next")->click(); // before any ping
            VERIFY_BOXES(boxes, 1);
            for (int i = 1; i <= 4; ++i)
                setEdit(dialog, QStringLiteral("E_IP%1").arg(i), QStringLiteral("0"));
            QSignalSpy pinged(dialog, &UpdateDeviceDialog::pingFinished);
            child<QAbstractButton>(dialog, "Btn_Ping")->click(); // 0.0.0.0: refused
            QVERIFY(pinged.count() == 1 || pinged.wait(5000));
            VERIFY_BOXES(boxes, 1);
            VERIFY_MARKED(dialog);
            setEdit(dialog, QStringLiteral("E_IP1"), QStringLiteral("127"));
            setEdit(dialog, QStringLiteral("E_IP4"), QStringLiteral("1"));
            client.answers = false;
            child<QAbstractButton>(dialog, "Btn_Ping")->click(); // the echo cannot be sent
            QVERIFY(pinged.count() == 2 || pinged.wait(5000));
            VERIFY_BOXES(boxes, 1);
            VERIFY_MARKED(dialog, {QStringLiteral("/dev/null")});
            child<QAbstractButton>(dialog, "Btn_Next")->click(); // pinged, not found
            VERIFY_BOXES(boxes, 1);
            client.answers = true;
            child<QAbstractButton>(dialog, "Btn_Ping")->click();
            QVERIFY(pinged.count() == 3 || pinged.wait(5000));
            VERIFY_MARKED(dialog);
            child<QAbstractButton>(dialog, "Btn_Next")->click();
            QVERIFY(child(dialog, "Btn_Update")->isVisible());
            VERIFY_MARKED(dialog);
            child<QAbstractButton>(dialog, "Btn_Update")->click(); // no updater in the program folder
            VERIFY_BOXES(boxes, 1);
            dialog->reject();
        },
        [&] { pseudo.click("Btn_CreateBin"); });
    VERIFY_BOXES(boxes, 0);
}

// The progress window while the updater runs and with each verdict; the updater's own lines stay
// as it prints them.
void TestPseudoLanguage::progressWindow() {
    PseudoMain pseudo;
    auto *progress = child<UpdaterProgressWindow>(pseudo.main.get(), "FUpdaterProgress");
    const QStringList printed = {QStringLiteral("connecting to the device"), QStringLiteral("no answer")};
    struct Run {
        bool finished;
        int exitCode;
        QString logFile;
        QString logProblem;
    };
    const Run runs[] = {{true, 0, {}, {}},
                        {true, 4, {}, {}},
                        {true, 9, {}, {}},
                        {true, -1, {}, {}},
                        {false, -1, pseudo.folder.file(QStringLiteral("updater.log")), {}},
                        {false, -1, {}, QStringLiteral("/dev/full")}};
    for (const Run &run : runs) {
        progress->begin(pseudo.ctx().lang[TextId::UpdateCaption], QStringLiteral("/opt/TCP_Talven_Update"),
                        std::chrono::seconds(150));
        progress->programOutput("progress: flash 40%\n", false);
        progress->programOutput((printed.join(u'\n') + u'\n').toUtf8(), true);
        VERIFY_MARKED(progress, printed + QStringList{QStringLiteral("flash")});
        StartProgramResult result;
        result.started = true;
        result.finished = run.finished;
        result.exitCode = run.exitCode;
        result.logFile = run.logFile;
        result.logProblem = run.logProblem;
        progress->end(result);
        VERIFY_MARKED(progress, printed + QStringList{QStringLiteral("flash")});
        progress->hide();
    }
}

// The report window from the main window's Report..., and what Save tells.
void TestPseudoLanguage::reportWindow() {
    PseudoMain pseudo;
    auto *window = child<ReportWindow>(pseudo.main.get(), "FReport");
    QTemporaryDir out;
    MessageRecorder boxes;
    TestUtil::whenShown(
        window,
        [&] {
            VERIFY_MARKED(window);
            QVERIFY(window->saveAs(ReportFormat::Html, out.filePath(QStringLiteral("report.html"))));
            VERIFY_BOXES(boxes, 1, {out.filePath(QStringLiteral("report.html"))});
        },
        [&] { pseudo.click("Btn_Report"); });
}

// Software Options, both pages, with the answer of an update check.
void TestPseudoLanguage::softwareOptions() {
    PseudoMain pseudo;
    auto *dialog = child<SoftwareOptionsDialog>(pseudo.main.get(), "FSoftOptions");
    TestUtil::whenShown(
        dialog,
        [dialog] {
            VERIFY_MARKED(dialog);
            auto *pages = child<QTabWidget>(dialog, "PC_Options");
            pages->setCurrentIndex(1);
            VERIFY_MARKED(dialog);
        },
        [&] { pseudo.click("Btn_Opz"); });
}

// The notices of a copy running without its lock, of a second start, of data folders that cannot
// be written, of a configuration that cannot be locked, of files that cannot be read.
void TestPseudoLanguage::runningCopyAndFolders() {
    {
        PseudoMain pseudo(false);
        MessageRecorder boxes;
        // A data folder where no lock can be made (a file in its place): the reason in the window's words.
        pseudo.folder.write(QStringLiteral("data"), "not a folder");
        SingleInstance unguarded(pseudo.folder.file(QStringLiteral("data")));
        QCOMPARE(unguarded.claim(), SingleInstance::Claim::NoLock);
        pseudo.main->warnUnguarded(pseudo.folder.file(QStringLiteral("data")),
                                   unguarded.lockProblem(pseudo.ctx().lang));
        pseudo.main->show();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
        VERIFY_BOXES(boxes, 1);
        pseudo.main->comeForward();
        VERIFY_BOXES(boxes, 1);
        // Oxlen.xml cannot be written: said at the first remembered change.
        QVERIFY(QFile::remove(pseudo.folder.file(QStringLiteral("Oxlen.xml"))));
        QVERIFY(QDir().mkpath(pseudo.folder.file(QStringLiteral("Oxlen.xml/blocked"))));
        auto *dialog = child<NewConfigurationDialog>(pseudo.main.get(), "FNew_Project");
        TestUtil::whenShown(
            dialog,
            [dialog] {
                child<QLineEdit>(dialog, "E_New_Proj")->setText(ConfigurationName);
                child<QAbstractButton>(dialog, "Btn_OK")->click();
            },
            [&] { pseudo.click("Btn_New"); });
        // The system's own reason stays in its words: a folder in the file's place, on Windows
        // access denied (system error 5).
#ifdef Q_OS_WIN
        VERIFY_BOXES(boxes, 1, {qt_error_string(5)});
#else
        VERIFY_BOXES(boxes, 1, {qt_error_string(EISDIR)});
#endif
    }
    {
        // PROJECTS cannot be made (a file stands in its place; this stops root too): said after the
        // window appears, named again by New Configuration.
        MessageRecorder boxes;
        PseudoMain pseudo(false, [](const TestUtil::ProgramFolder &folder) {
            folder.write(QStringLiteral("PROJECTS"), "not a folder");
        });
        pseudo.main->show();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 30000);
        VERIFY_BOXES(boxes, 1);
        auto *dialog = child<NewConfigurationDialog>(pseudo.main.get(), "FNew_Project");
        TestUtil::whenShown(
            dialog,
            [&] {
                child<QLineEdit>(dialog, "E_New_Proj")->setText(ConfigurationName);
                child<QAbstractButton>(dialog, "Btn_OK")->click();
                VERIFY_BOXES(boxes, 1);
            },
            [&] { pseudo.click("Btn_New"); });
    }
    {
        // bin is a file where bank.bin's folder belongs.
        PseudoMain pseudo;
        MessageRecorder boxes;
        auto *comm = child<CommSettingsDialog>(pseudo.main.get(), "FParGen");
        TestUtil::whenShown(
            comm, [comm] { child<QAbstractButton>(comm, "Btn_OK")->click(); },
            [&] { pseudo.click("Btn_Prm_Gen"); });
        QVERIFY(QDir(pseudo.folder.file(QStringLiteral("PROJECTS/Plant/bin"))).removeRecursively());
        pseudo.folder.write(QStringLiteral("PROJECTS/Plant/bin"), "a file where the folder belongs");
        pseudo.click("Btn_CreateBin");
        QVERIFY2(
            boxes.last().startsWith(pseudo.ctx().lang[TextId::FolderCannotBeWritten].section(u'%', 0, 0)),
            qPrintable(boxes.last()));
        VERIFY_BOXES(boxes, 1);
    }
    {
        // The configuration's folder is gone, a file in its place: it cannot be locked.
        PseudoMain pseudo;
        MessageRecorder boxes;
        QVERIFY(QDir(pseudo.ctx().paths.projectDir).removeRecursively());
        pseudo.folder.write(QStringLiteral("PROJECTS/Plant"), "not a folder");
        pseudo.click("Btn_CreateBin");
        QVERIFY2(boxes.last().startsWith(pseudo.ctx().lang[TextId::LockFailed].section(u'%', 0, 0)),
                 qPrintable(boxes.last()));
        VERIFY_BOXES(boxes, 1);
    }
    {
        // A settings file far too large to be one: refused as Set Communication opens.
        PseudoMain pseudo;
        MessageRecorder boxes;
        pseudo.folder.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), QByteArray(2 * 1024 * 1024, ' '));
        auto *comm = child<CommSettingsDialog>(pseudo.main.get(), "FParGen");
        TestUtil::whenShown(
            comm, [] {}, [&] { pseudo.click("Btn_Prm_Gen"); });
        QVERIFY2(boxes.last().startsWith(namedReason(
                     pseudo.ctx().lang, pseudo.folder.file(QStringLiteral("PROJECTS/Plant/ParGen.xml")),
                     TextId::ReadTooLarge)),
                 qPrintable(boxes.last()));
        VERIFY_BOXES(boxes, 1);
    }
#ifdef Q_OS_UNIX
    {
        // A dangling link in place of the settings: no file never saved, but one that cannot be read.
        PseudoMain pseudo;
        MessageRecorder boxes;
        QVERIFY(QFile::link(pseudo.folder.file(QStringLiteral("gone.xml")),
                            pseudo.folder.file(QStringLiteral("PROJECTS/Plant/ParGen.xml"))));
        auto *comm = child<CommSettingsDialog>(pseudo.main.get(), "FParGen");
        TestUtil::whenShown(
            comm, [] {}, [&] { pseudo.click("Btn_Prm_Gen"); });
        QVERIFY2(boxes.last().startsWith(namedReason(
                     pseudo.ctx().lang, pseudo.folder.file(QStringLiteral("PROJECTS/Plant/ParGen.xml")),
                     TextId::ReadDanglingLink)),
                 qPrintable(boxes.last()));
        VERIFY_BOXES(boxes, 1);
    }
#endif
    {
        // An access list whose row lacks its attributes: refused as wM-Bus Access opens.
        PseudoMain pseudo;
        MessageRecorder boxes;
        pseudo.folder.write(QStringLiteral("PROJECTS/Plant/wMBus_Access.xml"),
                            "<COBID><row Enable=\"Y\"/></COBID>");
        auto *meters = child<MeterAccessDialog>(pseudo.main.get(), "FwMBus_Access");
        TestUtil::whenShown(
            meters, [] {}, [&] { pseudo.click("Btn_wMBus_Access"); });
        QVERIFY2(boxes.last().startsWith(namedReason(
                     pseudo.ctx().lang, pseudo.folder.file(QStringLiteral("PROJECTS/Plant/wMBus_Access.xml")),
                     TextId::ReadNoAttribute)),
                 qPrintable(boxes.last()));
        VERIFY_BOXES(boxes, 1);
    }
}

TALVEN_TEST_MAIN(TestPseudoLanguage)
#include "tst_pseudolanguage.moc"
