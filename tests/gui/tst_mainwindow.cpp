#include "tests/support/TestUtil.h"
#include "tests/support/gui/WhenShown.h"
#include "common/ui/GlyphButton.h"
#include "tests/support/gui/MessageRecorder.h"
#include "common/ProgramSettings.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "app/ui/OpenConfigurationDialog.h"
#include "common/ProductInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <functional>
#include <memory>

using Kind = Messages::Kind;

static const QString NoneOpened = QStringLiteral("None Configuration Opened ");
static const QString UseStep1 = QStringLiteral("Use Step1 to open or create new configuration");
static const QString Opened = QStringLiteral("Opened Configuration of the Converter : ");
static const QString NotValid = QStringLiteral("Error! Project not Valid");

// Receives the web pages the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Closes the next modal window that opens (a step's dialog or a message box) and tells its name.
static void closeNextModal(QString *name) {
    QTimer::singleShot(0, [name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        *name = modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                              : modal->objectName();
        modal->close();
    });
}

class TestGuiShell : public QObject {
    Q_OBJECT
private slots:
    void startUpInEmptyFolder();
    void layoutFitsTheWindow();
    void rememberedConfiguration_data();
    void rememberedConfiguration();
    void refusedWithoutConfiguration_data();
    void refusedWithoutConfiguration();
    void newConfigurationRefused_data();
    void newConfigurationRefused();
    void newConfigurationCreated_data();
    void newConfigurationCreated();
    void openListsAndPreselects_data();
    void openListsAndPreselects();
    void openEmptyList();
    void updateDevice();
    void updateDeviceErrors_data();
    void updateDeviceErrors();
    void changeLanguage();
    void aboutAndHomePage();
    void closeWhenSettingsCannotBeSaved();

private:
    std::unique_ptr<MainWindow> startIn(const TestUtil::ProgramFolder &folder);
};

std::unique_ptr<MainWindow> TestGuiShell::startIn(const TestUtil::ProgramFolder &folder) {
    return std::make_unique<MainWindow>(folder.path());
}

void TestGuiShell::startUpInEmptyFolder() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    for (const char *dir : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(folder.file(dir)).isDir());
    QVERIFY(w->context().paths.projectDir.isEmpty());
    QCOMPARE(w->L_Name_Conf->text(), NoneOpened);
    QCOMPARE(w->L_Name_Conf_L2->text(), UseStep1);
    QCOMPARE(w->windowTitle(), ProductInfo::WebDomain + " - Configurator TalvenCfg - wM-Bus / Ethernet ");
    QCOMPARE(w->L_SW_Code->text(), QStringLiteral("TalvenCfg"));
    QCOMPARE(w->Btn_New->text(), QStringLiteral("New Configuration"));
    QCOMPARE(w->Btn_Close->toolTip(), QStringLiteral("Close Configurator"));
    QVERIFY(!w->Timer_Update.isActive());
    QCOMPARE(w->Timer_Update.interval(), 60000);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(w->L_Step[i]->text(), QStringLiteral("Step %1").arg(i + 1));
        QCOMPARE(w->L_Step[i]->isHidden(), i >= 4);
    }
    QVERIFY(w->LL_Update->isHidden());
    QVERIFY(!QFileInfo::exists(folder.file("Oxlen.xml")));
    w->show();
    QVERIFY(w->close());
    QCOMPARE(folder.read("Oxlen.xml"), ProgramSettings().toXml());
}

// Fixed client size; every control inside it, no caption wider than its control.
void TestGuiShell::layoutFitsTheWindow() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    QCOMPARE(w->size(), QSize(694, 396));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->Btn_CreateBin->geometry(), QRect(80, 244, 170, 36));
    QCOMPARE(w->Btn_Close->geometry(), QRect(632, 8, 50, 50));
    QCOMPARE(w->L_Norvane->y(), 260);
    const QList<QWidget *> children = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow() || child->isHidden())
            continue;
        QVERIFY2(w->rect().contains(child->geometry()), qPrintable(child->objectName()));
        if (auto *label = qobject_cast<QLabel *>(child))
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
        if (auto *button = qobject_cast<GlyphButton *>(child))
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName()));
    }
}

void TestGuiShell::rememberedConfiguration_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("folder exists") << true;
    QTest::newRow("folder gone") << false;
}

void TestGuiShell::rememberedConfiguration() {
    QFETCH(bool, folderExists);
    TestUtil::ProgramFolder folder;
    ProgramSettings stored;
    stored.projectName = QStringLiteral("Plant 1");
    stored.internetEnabled = stored.updateCheckEnabled = true;
    folder.write("Oxlen.xml", stored.toXml());
    if (folderExists)
        QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant 1")));
    auto w = startIn(folder);
    QVERIFY(w->Timer_Update.isActive());
    QCOMPARE(w->context().paths.projectDir.isEmpty(), !folderExists);
    QCOMPARE(w->L_Name_Conf->text(), folderExists ? Opened : NoneOpened);
    QCOMPARE(w->L_Name_Conf_L2->text(), folderExists ? QStringLiteral("Plant 1") : UseStep1);
    if (folderExists)
        QCOMPARE(QFileInfo(w->context().paths.parGenFile).absolutePath(), folder.file("PROJECTS/Plant 1"));
    w->show();
    QVERIFY(w->close());
    QCOMPARE(ProgramSettings::read(folder.file("Oxlen.xml")).projectName, QStringLiteral("Plant 1"));
}

void TestGuiShell::refusedWithoutConfiguration_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Set Communication") << "Btn_Prm_Gen";
    QTest::newRow("wM-Bus Access") << "Btn_wMBus_Access";
    QTest::newRow("Update Device") << "Btn_CreateBin";
}

void TestGuiShell::refusedWithoutConfiguration() {
    QFETCH(QString, button);
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    MessageRecorder boxes;
    auto *b = w->findChild<GlyphButton *>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
    QCOMPARE(boxes.boxes[0].text, NotValid);
    QVERIFY(QDir(folder.file("PROJECTS")).isEmpty());
}

void TestGuiShell::newConfigurationRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << ""
                           << "Error! Name Project is not valid";
    QTest::newRow("exists in other case")
        << "PLANT"
        << "Error! Name project is not valid because directory already exists";
    QTest::newRow("asterisk") << "A*"
                              << "Error! Name project is not valid";
    QTest::newRow("leaves PROJECTS") << "../A1"
                                     << "Error! Name project is not valid";
}

void TestGuiShell::newConfigurationRefused() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    TestUtil::ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant")));
    auto w = startIn(folder);
    MessageRecorder boxes;
    bool stayedOpen = false;
    QString textAfter;
    TestUtil::whenShown(w->FNew_Project, [&] {
        w->FNew_Project->E_New_Proj->setText(name);
        w->FNew_Project->Btn_OK->click();
        stayedOpen = w->FNew_Project->isVisible();
        textAfter = w->FNew_Project->E_New_Proj->text();
    });
    w->Btn_New->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.last(Kind::Error), error);
    QVERIFY(stayedOpen);
    QCOMPARE(textAfter, name);
    QVERIFY(w->context().paths.projectDir.isEmpty());
    QCOMPARE(w->L_Name_Conf->text(), NoneOpened);
    QCOMPARE(QDir(folder.file("PROJECTS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Plant"});
    QVERIFY(!QFileInfo::exists(folder.file("A1")));
}

void TestGuiShell::newConfigurationCreated_data() {
    QTest::addColumn<bool>("byEnterKey");
    QTest::newRow("OK button") << false;
    QTest::newRow("Enter in the edit") << true;
}

void TestGuiShell::newConfigurationCreated() {
    QFETCH(bool, byEnterKey);
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    MessageRecorder boxes;
    QString shownText = "not shown";
    TestUtil::whenShown(w->FNew_Project, [&] {
        shownText = w->FNew_Project->E_New_Proj->text();
        w->FNew_Project->E_New_Proj->setText("A1");
        if (byEnterKey)
            QTest::keyClick(w->FNew_Project->E_New_Proj, Qt::Key_Return);
        else
            w->FNew_Project->Btn_OK->click();
    });
    w->FNew_Project->E_New_Proj->setText("left from before");
    w->Btn_New->click();
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(shownText, QString()); // emptied on showing
    QVERIFY(QFileInfo(folder.file("PROJECTS/A1/bin")).isDir());
    QCOMPARE(w->L_Name_Conf->text(), Opened);
    QCOMPARE(w->L_Name_Conf_L2->text(), QStringLiteral("A1"));
    QCOMPARE(w->context().settings.projectName, QStringLiteral("A1"));
    QCOMPARE(QFileInfo(w->context().paths.accessFile).absolutePath(), folder.file("PROJECTS/A1"));
    // Set Communication is allowed now.
    QString opened;
    closeNextModal(&opened);
    w->Btn_Prm_Gen->click();
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!opened.isEmpty());
}

void TestGuiShell::openListsAndPreselects_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("opened");
    QTest::newRow("current in other case") << "a1" << true << "A1"
                                           << "A1";
    QTest::newRow("none current: first") << "" << true << "A1"
                                         << "A1";
    QTest::newRow("current not listed: first") << "zz" << true << "A1"
                                               << "A1";
    QTest::newRow("cancel keeps current") << "b2" << false << "b2"
                                          << "b2";
}

void TestGuiShell::openListsAndPreselects() {
    QFETCH(QString, current);
    QFETCH(bool, ok);
    QFETCH(QString, selected);
    QFETCH(QString, opened);
    TestUtil::ProgramFolder folder;
    for (const char *dir : {"b2", "A1", ".hidden", "c3"})
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("PROJECTS/") + dir)));
    folder.write("PROJECTS/notes.txt", "x");
    auto w = startIn(folder);
    w->context().paths.setProject(current);
    QStringList listed;
    QString nameConf;
    TestUtil::whenShown(w->FOpenConf, [&] {
        for (int i = 0; i < w->FOpenConf->ListBox1->count(); ++i)
            listed << w->FOpenConf->ListBox1->item(i)->text();
        nameConf = w->FOpenConf->Name_Conf;
        QCOMPARE(w->FOpenConf->ListBox1->currentItem()->text(), nameConf);
        ok ? w->FOpenConf->Btn_OK->click() : w->FOpenConf->Btn_Cancel->click();
    });
    w->Btn_Open->click();
    QCOMPARE(listed, (QStringList{"A1", "b2", "c3"}));
    QCOMPARE(nameConf, selected);
    QCOMPARE(w->context().paths.projectName(), opened);
    if (ok) {
        QCOMPARE(w->context().settings.projectName, opened);
        QCOMPARE(w->L_Name_Conf->text(), Opened);
        QCOMPARE(w->L_Name_Conf_L2->text(), opened);
    }

    // Clicking another item chooses it.
    TestUtil::whenShown(w->FOpenConf, [&] {
        QListWidget *list = w->FOpenConf->ListBox1;
        const QRect c3 = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, c3.center());
        w->FOpenConf->Btn_OK->click();
    });
    w->Btn_Open->click();
    QCOMPARE(w->context().paths.projectName(), QStringLiteral("c3"));
}

void TestGuiShell::openEmptyList() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    int rows = -1;
    TestUtil::whenShown(w->FOpenConf, [&] {
        rows = w->FOpenConf->ListBox1->count();
        w->FOpenConf->Btn_OK->click();
    });
    w->Btn_Open->click();
    QCOMPARE(rows, 0);
    QVERIFY(w->context().paths.projectDir.isEmpty());
    QVERIFY(w->context().settings.projectName.isEmpty());
    QCOMPARE(w->L_Name_Conf->text(), NoneOpened);
    QCOMPARE(w->L_Name_Conf_L2->text(), UseStep1);

    // An empty list keeps the name chosen at an earlier showing.
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/Gone")));
    TestUtil::whenShown(w->FOpenConf, [&] { w->FOpenConf->Btn_OK->click(); });
    w->Btn_Open->click();
    QVERIFY(QDir(folder.file("PROJECTS/Gone")).removeRecursively());
    TestUtil::whenShown(w->FOpenConf, [&] { w->FOpenConf->Btn_OK->click(); });
    w->Btn_Open->click();
    QCOMPARE(w->context().paths.projectName(), QStringLiteral("Gone"));
    QCOMPARE(w->L_Name_Conf_L2->text(), QStringLiteral("Gone"));
}

void TestGuiShell::updateDevice() {
    TestUtil::ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/A1/bin")));
    auto w = startIn(folder);
    w->context().paths.setProject("A1");
    MessageRecorder boxes;
    QString opened;
    closeNextModal(&opened);
    w->Btn_CreateBin->click();
    QVERIFY(boxes.last(Kind::Error).isEmpty());
    QCOMPARE(QFileInfo(folder.file("PROJECTS/A1/bin/bank.bin")).size(), 3072);
    // The Update Device dialog follows.
    QVERIFY(!opened.isEmpty());
}

void TestGuiShell::updateDeviceErrors_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<bool>("binIsFile");
    QTest::addColumn<QString>("errorHas");
    QTest::newRow("configuration file not well-formed")
        << QByteArray("<ParGen><broken") << false << "ParGen.xml";
    QTest::newRow("bank.bin cannot be written") << QByteArray() << true << "";
}

void TestGuiShell::updateDeviceErrors() {
    QFETCH(QByteArray, parGen);
    QFETCH(bool, binIsFile);
    QFETCH(QString, errorHas);
    TestUtil::ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/A1")));
    if (!parGen.isEmpty())
        folder.write("PROJECTS/A1/ParGen.xml", parGen);
    if (binIsFile)
        folder.write("PROJECTS/A1/bin", "a file where the folder belongs");
    auto w = startIn(folder);
    w->context().paths.setProject("A1");
    MessageRecorder boxes;
    w->Btn_CreateBin->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
    QVERIFY(!boxes.boxes[0].text.isEmpty());
    QVERIFY2(boxes.boxes[0].text.contains(errorHas), qPrintable(boxes.boxes[0].text));
    QVERIFY(!QFileInfo::exists(folder.file("PROJECTS/A1/bin/bank.bin")));
}

void TestGuiShell::changeLanguage() {
    TestUtil::ProgramFolder folder;
    folder.write("LANGUAGE/Test.lng", "STR0 = Anfang\nSTR9 = Keine\nSTR15 = Neu\nSTR25 = Neue Konfiguration\n"
                                      "STR35 = Liste\n");
    auto w = startIn(folder);
    w->context().settings.language = "Test";
    w->context().lang.loadLanguage(w->context().settings, w->context().paths);
    w->Change_Language();
    QCOMPARE(w->L_Begin->text(), QStringLiteral("Anfang"));
    QCOMPARE(w->Btn_New->text(), QStringLiteral("Neu"));
    QCOMPARE(w->FNew_Project->windowTitle(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(w->FOpenConf->Label1->text(), QStringLiteral("Liste"));
    // The Active Configuration frame keeps its texts until the next open or create.
    QCOMPARE(w->L_Name_Conf->text(), NoneOpened);
}

void TestGuiShell::aboutAndHomePage() {
    TestUtil::ProgramFolder folder;
    folder.write("LANGUAGE/Test.lng", "STR0 = Anfang\n");
    folder.write("Oxlen.xml",
                 "<Conf_Settings><lastlang><language>Test</language></lastlang></Conf_Settings>");
    auto w = startIn(folder);
    QCOMPARE(w->L_Begin->text(), QStringLiteral("Anfang"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "openUrl");
    QStringList shown;
    TestUtil::whenShown(w->FAbout, [&] {
        shown =
            QStringList{w->FAbout->windowTitle(),  w->FAbout->L_Software->text(), w->FAbout->L_Desc->text(),
                        w->FAbout->L_Code->text(), w->FAbout->L_Version->text(),  w->FAbout->L_Doc->text()};
        QCOMPARE(w->FAbout->size(), QSize(406, 148));
        QTest::mouseClick(w->FAbout->L_Web, Qt::LeftButton);
        w->FAbout->Btn_OK->click();
    });
    w->Btn_Info->click();
    QCOMPARE(shown, (QStringList{"About...", "Software Oxlen ", "wM-Bus / Ethernet - Converter", "TalvenCfg",
                                 "1.104", "TalvenDoc"}));
    QTest::mouseClick(w->L_Norvane, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("http");
    const QUrl home("http://" + ProductInfo::WebDomain + "/HOME/default.asp?frompg=TalvenCfg");
    QCOMPARE(catcher.urls, (QList<QUrl>{home, home}));
}

void TestGuiShell::closeWhenSettingsCannotBeSaved() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    QVERIFY(QDir().mkpath(folder.file("Oxlen.xml/blocked")));
    w->show();
    MessageRecorder boxes;
    w->Btn_Close->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
}

QTEST_MAIN(TestGuiShell)
#include "tst_mainwindow.moc"
