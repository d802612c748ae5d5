#include "app/ui/MainWindow.h"
#include "i18n/LanguageFile.h"
#include "session/AppContext.h"
#include "widgets/Messages.h"
#include "meters/ui/CsvImportDialog.h"
#include "meters/ui/TelegramInputDialog.h"
#include "tests/support/AnsweringEchoClient.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "ping/EchoClient.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdateDeviceDialog.h"
#include "update/ui/UpdaterProgressWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using TestUtil::child;

// What a screen reader gets: every control that takes the focus, in every window and page, has
// an accessible name, in the language chosen, and labels are the buddies of the edits they name.
class TestAccessibleNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void namesInTheChosenLanguage_data();
    void namesInTheChosenLanguage();
    void namesFollowALanguageChange();
    void gridCellsStillSayTheirText();
    void labelsAreBuddiesOfTheirEdits();
};

namespace {

// The main window of a program folder started in `language`, with the configuration "Plant"
// current, and the windows a state of the table opens besides its own dialogs.
struct Scene {
    TestUtil::LanguageFixture fixture;
    AnsweringEchoClient echo; // outlives Update Device, which uses it
    MainWindow window;
    std::unique_ptr<QWidget> extra;

    explicit Scene(const QString &language) : fixture(language), window(fixture.folder.path()) {
        window.context().paths.setProject(QStringLiteral("Plant"));
        window.showActiveConfiguration();
        window.show();
    }
    const LanguageTable &texts() { return window.context().lang; }
    template <typename T = QDialog> T *dialog(const char *name) {
        return child<T>(window, QLatin1String(name));
    }
    QWidget *show(QWidget *w) {
        w->show();
        return w;
    }
};

// One window, or a page or state of one, as the user reaches it.
struct WindowState {
    const char *name;
    std::function<QWidget *(Scene &)> open;
};

QWidget *updateDeviceOptions(Scene &s) {
    auto *dialog = s.dialog<UpdateDeviceDialog>("FBootTCP");
    dialog->setEchoClient(&s.echo, [&s] { return s.echo.now; });
    dialog->show();
    const QStringList octets{"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(dialog, QStringLiteral("E_IP%1").arg(i + 1))->setText(octets[i]);
    QSignalSpy pinged(dialog, &UpdateDeviceDialog::pingFinished);
    child<QAbstractButton>(dialog, "Btn_Ping")->click();
    if (pinged.isEmpty())
        pinged.wait(5000);
    child<QAbstractButton>(dialog, "Btn_Next")->click();
    if (!child(dialog, "Btn_Update")->isVisible())
        qFatal("Update Device did not reach its second page");
    return dialog;
}

// After a run Back and Close take the update button's place. The test child stands in for the
// updater: it ends at once, refusing the updater's arguments.
QWidget *updateDeviceAfterARun(Scene &s) {
    const QString updater = updaterProgramPath(s.fixture.folder.path());
    if (!QFile::copy(QStringLiteral(TALVEN_TEST_CHILD), updater) ||
        !QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot place the stand-in updater at %s", qPrintable(updater));
    QWidget *dialog = updateDeviceOptions(s);
    child<QAbstractButton>(dialog, "Btn_Update")->click();
    if (!child(dialog, "Btn_Close")->isVisible())
        qFatal("Update Device offers no Close after the run");
    return dialog;
}

QWidget *progressWindow(Scene &s, bool ended) {
    auto *window = new UpdaterProgressWindow(s.texts(), &s.window);
    s.extra.reset(window);
    window->begin(s.texts()[TextId::UpdateCaption], QStringLiteral("/opt/talvencfg/TCP_Talven_Update"), 150s);
    if (ended) {
        StartProgramResult result;
        result.started = result.finished = true;
        result.exitCode = 0;
        window->end(result);
    }
    return window;
}

const WindowState States[] = {
    {"main window", [](Scene &s) -> QWidget * { return &s.window; }},
    {"About", [](Scene &s) { return s.show(s.dialog("FAbout")); }},
    {"New Configuration", [](Scene &s) { return s.show(s.dialog("FNew_Project")); }},
    {"Open Configuration", [](Scene &s) { return s.show(s.dialog("FOpenConf")); }},
    {"Software Options, languages", [](Scene &s) { return s.show(s.dialog("FSoftOptions")); }},
    {"Software Options, connection",
     [](Scene &s) {
         QWidget *dialog = s.show(s.dialog("FSoftOptions"));
         auto *pages = child<QTabWidget>(dialog, "PC_Options");
         pages->setCurrentWidget(child(dialog, "TS_Con_Options"));
         return dialog;
     }},
    {"Set Communication", [](Scene &s) { return s.show(s.dialog("FParGen")); }},
    {"Set Communication, folded",
     [](Scene &s) {
         QWidget *dialog = s.show(s.dialog("FParGen"));
         child<QAbstractButton>(dialog, "Btn_wMBus_Collapse")->click();
         child<QAbstractButton>(dialog, "Btn_Ethernet_Collapse")->click();
         return dialog;
     }},
    {"wM-Bus Access", [](Scene &s) { return s.show(s.dialog("FwMBus_Access")); }},
    {"Update Device, address", [](Scene &s) { return s.show(s.dialog("FBootTCP")); }},
    {"Update Device, options", updateDeviceOptions},
    {"Update Device, after a run", updateDeviceAfterARun},
    {"progress window, running", [](Scene &s) { return progressWindow(s, false); }},
    {"progress window, verdict", [](Scene &s) { return progressWindow(s, true); }},
    {"telegram input",
     [](Scene &s) {
         s.extra =
             std::make_unique<TelegramInputDialog>(QStringLiteral("Telegram"), QStringLiteral("Telegrams:"),
                                                   TelegramInputDialog::Check{}, s.texts(), &s.window);
         return s.show(s.extra.get());
     }},
    {"Import Meters",
     [](Scene &s) {
         s.extra = std::make_unique<CsvImportDialog>(
             s.texts(), QStringLiteral("/tmp/meters.csv"),
             "Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n"
             "Y,KAM,0x11111111,1,7,0011,Y,Flat 1\r\n",
             QList<AccessRow>{}, &s.window);
         return s.show(s.extra.get());
     }},
    {"choice box",
     [](Scene &s) {
         s.extra =
             Messages::choiceBox(&s.window, QStringLiteral("?"), {"Reload", "Overwrite", "Cancel"}, 0, 2);
         return s.show(s.extra.get());
     }},
};

// What the walk of one window's accessible tree found.
struct Walk {
    // The name of every focusable control it reached, by object name (a grid cell as
    // "ASG[row,column]").
    QHash<QString, QString> names;
    QStringList unnamed;
};

QString describe(QAccessibleInterface *item) {
    if (QAccessibleTableCellInterface *cell = item->tableCellInterface()) {
        QAccessibleInterface *table = cell->table();
        return QStringLiteral("%1[%2,%3]")
            .arg(table && table->object() ? table->object()->objectName() : QStringLiteral("?"))
            .arg(cell->rowIndex())
            .arg(cell->columnIndex());
    }
    QObject *object = item->object();
    if (!object)
        return QStringLiteral("(role %1)").arg(int(item->role()));
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// The name a screen reader says. A combo box reports its current item as its name here; its
// own name is the one given to the widget, or else the label it is the buddy of.
QString spokenName(QAccessibleInterface *item) {
    if (item->role() == QAccessible::ComboBox) {
        if (auto *widget = qobject_cast<QWidget *>(item->object());
            widget && !widget->accessibleName().isEmpty())
            return widget->accessibleName();
        const auto labels = item->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    return item->text(QAccessible::Name);
}

void walk(QAccessibleInterface *item, Walk *found) {
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface *c = item->child(i);
        if (!c)
            continue;
        const QAccessible::State state = c->state();
        if (state.focusable && !state.invisible) {
            const QString name = spokenName(c).trimmed();
            if (name.isEmpty())
                found->unnamed << describe(c);
            else
                found->names.insert(describe(c), name);
        }
        walk(c, found);
    }
}

Walk walkWindow(QWidget *window) {
    QCoreApplication::processEvents();
    Walk found;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        qFatal("no accessible interface for %s", qPrintable(window->objectName()));
    walk(root, &found);
    return found;
}

int stateIndex(const char *name) {
    for (int i = 0; i < int(std::size(States)); ++i)
        if (qstrcmp(States[i].name, name) == 0)
            return i;
    qFatal("no window state %s", name);
}

} // namespace

void TestAccessibleNames::initTestCase() {
    // The offscreen platform has no assistive technology; the tree is built on request all the
    // same. Switched on as a screen reader would switch it, Qt also sends its events meanwhile.
    QAccessible::setActive(true);
}

void TestAccessibleNames::everyFocusableControlIsNamed_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("state");
    for (const QString &language : TestUtil::shippedLanguages())
        for (int i = 0; i < int(std::size(States)); ++i)
            QTest::addRow("%s, %s", qPrintable(language), States[i].name) << language << i;
}

void TestAccessibleNames::everyFocusableControlIsNamed() {
    QFETCH(QString, language);
    QFETCH(int, state);
    Scene scene(language);
    QWidget *window = States[state].open(scene);
    QVERIFY(window->isVisible());
    const Walk found = walkWindow(window);
    // A whole grid without names would make a long line: the first few tell enough.
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(QStringLiteral("%1 without a name: %2")
                                                     .arg(found.unnamed.size())
                                                     .arg(found.unnamed.mid(0, 12).join(", "))));
    // A walk that reaches no control proves nothing.
    QVERIFY(!found.names.isEmpty());
}

void TestAccessibleNames::namesInTheChosenLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const struct {
        const char *state;
        const char *control;
        const char *english;
        const char *deutsch;
    } rows[] = {
        {"main window", "Btn_Info", "Information", "Information"},
        {"main window", "Btn_Opz", "Options", "Optionen"},
        {"main window", "Btn_Close", "Close Configurator", "Konfigurator beenden"},
        {"New Configuration", "E_New_Proj", "Name of the New Configuration", "Name der neuen Konfiguration"},
        {"Open Configuration", "ListBox1", "List of Available Configurations",
         "Liste der verfügbaren Konfigurationen"},
        {"Set Communication", "E_Eth_IP2", "IP Address, octet 2", "IP-ADRESSE, Oktett 2"},
        {"Set Communication", "E_Eth_SM4", "Subnet Mask, octet 4", "SUBNETZMASKE, Oktett 4"},
        {"Set Communication", "E_Eth_GAT1", "Gateway, octet 1", "GATEWAY, Oktett 1"},
        {"Set Communication", "E_Eth_IP_Comp3", "IP Companion, octet 3", "Companion-IP, Oktett 3"},
        {"Set Communication", "CB_wMBus_Mode", "Mode", "Modus"},
        {"Set Communication", "E_Eth_PORT", "Port", "Port"},
        {"Set Communication", "Btn_wMBus_Collapse", "Collapse", "Einklappen"},
        {"Set Communication, folded", "Btn_Ethernet_Expande", "Expand", "Ausklappen"},
        {"wM-Bus Access", "ASG[3,3]", "Address, row 3", "Adresse, Zeile 3"},
        {"wM-Bus Access", "ASG[1,1]", "Enable, row 1", nullptr},
        {"wM-Bus Access", "ASG[2,10]", "Key 5, row 2", "Schlüssel 5, Zeile 2"},
        {"Update Device, address", "E_IP1", "Enter the IP Address of TalvenGate, octet 1",
         "IP-Adresse eingeben für TalvenGate, Oktett 1"},
        {"Software Options, languages", "LanguageSlot1", "Language: English", "Sprache: Deutsch"},
        {"Update Device, after a run", "Btn_Back", "Back", "Zurück"},
    };
    for (const auto &row : rows) {
        QTest::addRow("English, %s", row.control) << QStringLiteral("English") << stateIndex(row.state)
                                                  << row.control << QString::fromUtf8(row.english);
        if (row.deutsch)
            QTest::addRow("Deutsch, %s", row.control) << QStringLiteral("Deutsch") << stateIndex(row.state)
                                                      << row.control << QString::fromUtf8(row.deutsch);
    }
}

// The names are the language's own: spot checks of each kind, as a screen reader gets them.
void TestAccessibleNames::namesInTheChosenLanguage() {
    QFETCH(QString, language);
    QFETCH(int, state);
    QFETCH(QString, control);
    QFETCH(QString, name);
    Scene scene(language);
    const Walk found = walkWindow(States[state].open(scene));
    QVERIFY2(found.names.contains(control), qPrintable(control + QStringLiteral(" not reached")));
    QCOMPARE(found.names.value(control), name);
}

// A change of language re-names the controls of every window at once, the open ones included.
void TestAccessibleNames::namesFollowALanguageChange() {
    Scene scene(QStringLiteral("English"));
    const struct {
        const char *state;
        const char *control;
        const char *name;
    } expected[] = {
        {"main window", "Btn_Opz", "Optionen"},
        {"Set Communication", "E_Eth_IP2", "IP-ADRESSE, Oktett 2"},
        {"wM-Bus Access", "ASG[3,3]", "Adresse, Zeile 3"},
        {"Update Device, address", "E_IP4", "IP-Adresse eingeben für TalvenGate, Oktett 4"},
        {"Software Options, languages", "LanguageSlot1", "Sprache: English"},
    };
    QList<QWidget *> windows;
    for (const auto &e : expected)
        windows << States[stateIndex(e.state)].open(scene);
    AppContext &ctx = scene.window.context();
    TestUtil::useShippedLanguage(scene.fixture.folder.path(), QStringLiteral("Deutsch"));
    ctx.settings.language = QStringLiteral("Deutsch");
    LanguageFile::load(ctx.lang, ctx.settings, ctx.paths);
    scene.window.retranslateAll();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QVERIFY(windows[i]->isVisible());
        QCOMPARE(walkWindow(windows[i]).names.value(QLatin1String(expected[i].control)),
                 QString::fromUtf8(expected[i].name));
    }
}

// A cell's name says where it is; what it holds is still told, as its description.
void TestAccessibleNames::gridCellsStillSayTheirText() {
    Scene scene(QStringLiteral("English"));
    QWidget *dialog = States[stateIndex("wM-Bus Access")].open(scene);
    auto *grid = child<QTableWidget>(dialog, "ASG");
    grid->item(1, 2)->setText(QStringLiteral("0x2C2D"));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(1, 2);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Manufacturer ID, row 1"));
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("0x2C2D"));
}

// A label that names an edit is its buddy: the platform relates the two, and its mnemonic
// would focus the edit.
void TestAccessibleNames::labelsAreBuddiesOfTheirEdits() {
    Scene scene(QStringLiteral("English"));
    const struct {
        const char *dialog;
        const char *label;
        const char *edit; // the control, or the first field of an address
    } pairs[] = {
        {"FNew_Project", "Label1", "E_New_Proj"},
        {"FOpenConf", "Label1", "ListBox1"},
        {"FParGen", "L_wMBus_Mode", "CB_wMBus_Mode"},
        {"FParGen", "L_wMBus_Radio_Channel", "CB_wMBus_Radio_Channel"},
        {"FParGen", "L_Eth_IP", "E_Eth_IP1"},
        {"FParGen", "L_Eth_SM", "E_Eth_SM1"},
        {"FParGen", "L_Eth_Port", "E_Eth_PORT"},
        {"FParGen", "L_Eth_IP_Comp", "E_Eth_IP_Comp1"},
        {"FBootTCP", "L_IP_Address", "E_IP1"},
    };
    for (const auto &p : pairs) {
        QDialog *dialog = scene.dialog(p.dialog);
        QWidget *buddy = child<QLabel>(dialog, QLatin1String(p.label))->buddy();
        QVERIFY2(buddy, p.label);
        // An address's label names the whole address; its focus goes to the first field.
        QWidget *focused = buddy->focusProxy() ? buddy->focusProxy() : buddy;
        QCOMPARE(focused, child(dialog, QLatin1String(p.edit)));
    }
}

TALVEN_TEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
