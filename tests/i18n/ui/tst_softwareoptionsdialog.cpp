#include "app/ui/MainWindow.h"
#include "session/AppContext.h"
#include "base/ProductInfo.h"
#include "settings/ProgramSettings.h"
#include "i18n/LanguageList.h"
#include "i18n/ui/SoftwareOptionsDialog.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/UrlCatcher.h"
#include "tests/support/gui/WhenShown.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestUtil.h"
#include "releasecheck/PeriodicVersionCheck.h"
#include "releasecheck/VersionClient.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using Kind = Messages::Kind;

using TestUtil::UrlCatcher;
using TestUtil::child;

namespace {

// A program folder whose LANGUAGE holds the files named (and, with `shipped`, the shipped ones).
void fillLanguageFolder(const TestUtil::ProgramFolder &folder, bool shipped, const QStringList &extra = {}) {
    QDir().mkpath(folder.file(QStringLiteral("LANGUAGE")));
    if (shipped) {
        const QDir built(QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE"));
        for (const QString &name : built.entryList(QDir::Files))
            folder.write(QStringLiteral("LANGUAGE/") + name, TestUtil::readFile(built.filePath(name)));
    }
    for (const QString &name : extra)
        folder.write(QStringLiteral("LANGUAGE/") + name, "STR 38 = " + name.toUtf8() + "\n");
}

QLabel *slotName(const QWidget &dialog, int slot) {
    return child<QLabel>(&dialog, QStringLiteral("L_L%1").arg(slot));
}

QLabel *slotPicture(const QWidget &dialog, int slot) {
    return child<QLabel>(&dialog, QStringLiteral("I_L%1").arg(slot));
}

QStringList visibleNames(const QWidget &dialog) {
    QStringList names;
    for (int slot = 1; slot <= SoftwareOptionsDialog::SlotCount; ++slot) {
        if (slotName(dialog, slot)->isVisible())
            names.append(slotName(dialog, slot)->text());
    }
    return names;
}

int visiblePictures(const QWidget &dialog) {
    int n = 0;
    for (int slot = 1; slot <= SoftwareOptionsDialog::SlotCount; ++slot)
        n += slotPicture(dialog, slot)->isVisible() && !slotPicture(dialog, slot)->pixmap().isNull();
    return n;
}

// The slot (1 to 6) that shows `language` on the page shown, 0 when none does.
int slotOf(const QWidget &dialog, const QString &language) {
    for (int slot = 1; slot <= SoftwareOptionsDialog::SlotCount; ++slot) {
        if (slotName(dialog, slot)->isVisible() && slotName(dialog, slot)->text() == language)
            return slot;
    }
    return 0;
}

// Clicks the name of `language` on the page shown, as the user picks a language.
void clickLanguage(const QWidget &dialog, const QString &language) {
    const int slot = slotOf(dialog, language);
    if (slot == 0)
        qFatal("%s is not on the page shown", qPrintable(language));
    QTest::mouseClick(slotName(dialog, slot), Qt::LeftButton);
}

QString pageText(const QWidget &dialog) {
    return child<QLabel>(&dialog, QStringLiteral("L_Page_Lang"))->text();
}

SoftwareOptionsDialog *optionsOf(const MainWindow &window) {
    return child<SoftwareOptionsDialog>(&window, QStringLiteral("FSoftOptions"));
}

// The main window's Options button, as the user opens the dialog.
void openOptions(const MainWindow &window) {
    child<QAbstractButton>(&window, QStringLiteral("Btn_Opz"))->click();
}

void showConnectionPage(const QWidget &dialog) {
    child<QTabWidget>(&dialog, QStringLiteral("PC_Options"))
        ->setCurrentWidget(child(&dialog, QStringLiteral("TS_Con_Options")));
}

// Ticks both internet options and runs the check by hand.
void checkByHand(const QWidget &dialog) {
    child<QCheckBox>(&dialog, QStringLiteral("CB_En_Con"))->setChecked(true);
    child<QCheckBox>(&dialog, QStringLiteral("CB_Update"))->setChecked(true);
    child<QAbstractButton>(&dialog, QStringLiteral("Btn_Check_Update"))->click();
}

} // namespace

class TestSoftwareOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    void shippedLanguagesWithFlags();
    void paging_data();
    void paging();
    void flagFallback();
    void clickOnPictureOrName_data();
    void clickOnPictureOrName();
    void questionForLanguageInUse();
    void yesThenCancelRestoresLanguage_data();
    void yesThenCancelRestoresLanguage();
    void okStoresChoices();
    void checkBoxRules();
    void handCheck_data();
    void handCheck();
    void periodicNotice();
    void fitsInEveryLanguage_data();
    void fitsInEveryLanguage();
};

void TestSoftwareOptionsDialog::shippedLanguagesWithFlags() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("FSoftOptions"));
    dialog.show();
    QCOMPARE(dialog.offeredLanguageFiles(),
             (QStringList{"Deutsch.lng", "English.lng", QString::fromUtf8("Français.lng"), "Italiano.lng"}));
    QCOMPARE(visibleNames(dialog),
             (QStringList{"Deutsch", "English", QString::fromUtf8("Français"), "Italiano"}));
    QCOMPARE(visiblePictures(dialog), 4);
    // The corner colour of a flag is see-through.
    const QImage flag = slotPicture(dialog, 1)->pixmap().toImage();
    QCOMPARE(flag.pixelColor(0, 47).alpha(), 0);
    QCOMPARE(flag.pixelColor(24, 24).alpha(), 255);
    QCOMPARE(child<QLabel>(&dialog, "L_Sel_Lang")->text(), QStringLiteral("Selected Language: English"));
    QCOMPARE(pageText(dialog), QStringLiteral("Page 1 / 1"));
    QVERIFY(!child(&dialog, "Btn_Prev")->isVisible());
    QVERIFY(!child(&dialog, "Btn_Next")->isVisible());
    QCOMPARE(child<QTabWidget>(&dialog, "PC_Options")->currentWidget(), child(&dialog, "TS_Language"));
    QVERIFY(child(&dialog, "LL_Check_Update")->isHidden());
    // Slots 1 to 3 stand down the left column, 4 on top of the right one, picture left of name.
    const auto at = [&](QWidget *w) { return w->mapTo(&dialog, QPoint(0, 0)); };
    QCOMPARE(at(slotPicture(dialog, 1)).x(), at(slotPicture(dialog, 2)).x());
    QVERIFY(at(slotPicture(dialog, 2)).y() > at(slotPicture(dialog, 1)).y());
    QVERIFY(at(slotPicture(dialog, 3)).y() > at(slotPicture(dialog, 2)).y());
    QCOMPARE(at(slotPicture(dialog, 4)).y(), at(slotPicture(dialog, 1)).y());
    QVERIFY(at(slotPicture(dialog, 4)).x() >= at(slotName(dialog, 1)).x() + slotName(dialog, 1)->width());
    QVERIFY(at(slotName(dialog, 1)).x() > at(slotPicture(dialog, 1)).x() + slotPicture(dialog, 1)->width());
}

void TestSoftwareOptionsDialog::paging_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<bool>("nextShown");
    QTest::addColumn<QString>("afterNext");
    QTest::addColumn<QStringList>("namesAfterNext");
    QStringList seven;
    for (const char *name : {"b", "A", "g", "C", "e", "D", "f"})
        seven.append(QLatin1String(name) + QStringLiteral(".lng"));
    // clang-format off
    QTest::newRow("seven files") << seven << "Page 1 / 2" << true << "Page 2 / 2" << QStringList{"g"};
    QTest::newRow("six files")   << seven.mid(0, 6) << "Page 1 / 1" << false << "Page 1 / 1"
                                 << QStringList{"A", "b", "C", "D", "e", "g"};
    QTest::newRow("no file")     << QStringList{} << "Page 1 / 0" << true << "Page 1 / 0" << QStringList{};
    // clang-format on
}

void TestSoftwareOptionsDialog::paging() {
    QFETCH(QStringList, files);
    QFETCH(QString, firstPage);
    QFETCH(bool, nextShown);
    QFETCH(QString, afterNext);
    QFETCH(QStringList, namesAfterNext);

    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, false, files);
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    auto *previous = child<QAbstractButton>(&dialog, "Btn_Prev");
    auto *next = child<QAbstractButton>(&dialog, "Btn_Next");
    QCOMPARE(pageText(dialog), firstPage);
    QVERIFY(!previous->isVisible());
    QCOMPARE(next->isVisible(), nextShown);
    QCOMPARE(visibleNames(dialog).size(), std::min<qsizetype>(files.size(), 6));
    const QRect nextPlace = next->geometry();

    // Also where Next is hidden, its click leads nowhere past the last page.
    next->click();
    QCOMPARE(pageText(dialog), afterNext);
    QCOMPARE(visibleNames(dialog), namesAfterNext);
    if (afterNext == QLatin1String("Page 2 / 2")) {
        QVERIFY(previous->isVisible());
        QVERIFY(!next->isVisible());
        // Hidden slots and buttons keep their room: nothing on the page moves.
        QCOMPARE(next->geometry(), nextPlace);
        previous->click();
        QCOMPARE(pageText(dialog), firstPage);
        QCOMPARE(visibleNames(dialog).size(), 6);
    }
    // Every showing starts again at page 1 with a fresh list.
    next->click();
    dialog.hide();
    folder.write(QStringLiteral("LANGUAGE/Zz.lng"), "STR 0 = x\n");
    dialog.show();
    QCOMPARE(dialog.offeredLanguageFiles().size(), files.size() + 1);
    QCOMPARE(pageText(dialog),
             QStringLiteral("Page 1 / %1").arg(LanguageList::pageCount(int(files.size()) + 1)));
    QCOMPARE(visibleNames(dialog).size(), std::min<qsizetype>(files.size() + 1, 6));
}

void TestSoftwareOptionsDialog::flagFallback() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true, {QStringLiteral("Svenska.lng")});
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    const int svenska = slotOf(dialog, QStringLiteral("Svenska"));
    QVERIFY(svenska > 0);
    // DefaultFlag.bmp stands in, its corner colour see-through.
    const QImage shown = slotPicture(dialog, svenska)->pixmap().toImage();
    const QImage neutral(folder.file("LANGUAGE/DefaultFlag.bmp"));
    QCOMPARE(shown.size(), neutral.size());
    const QRgb key = neutral.pixel(0, neutral.height() - 1);
    for (int y = 0; y < neutral.height(); ++y) {
        for (int x = 0; x < neutral.width(); ++x) {
            if (neutral.pixel(x, y) == key)
                QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
            else
                QCOMPARE(shown.pixel(x, y), neutral.pixel(x, y));
        }
    }
    QVERIFY(slotPicture(dialog, svenska)->isVisible());
    const int nameLeft = slotName(dialog, svenska)->x();

    // Without DefaultFlag.bmp the picture goes, the name stays where it was.
    QVERIFY(QFile::remove(folder.file("LANGUAGE/DefaultFlag.bmp")));
    dialog.hide();
    dialog.show();
    QVERIFY(!slotPicture(dialog, svenska)->isVisible());
    QVERIFY(slotName(dialog, svenska)->isVisible());
    QCOMPARE(slotName(dialog, svenska)->text(), QStringLiteral("Svenska"));
    QCOMPARE(slotName(dialog, svenska)->x(), nameLeft);
}

void TestSoftwareOptionsDialog::clickOnPictureOrName_data() {
    QTest::addColumn<QString>("part");
    QTest::newRow("name") << QStringLiteral("L_L%1");
    QTest::newRow("picture") << QStringLiteral("I_L%1");
}

// Both controls of a slot choose its language, also on a later page.
void TestSoftwareOptionsDialog::clickOnPictureOrName() {
    QFETCH(QString, part);
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true, {"A.lng", "B.lng", "C.lng"});
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    child<QAbstractButton>(&dialog, "Btn_Next")->click();
    QCOMPARE(visibleNames(dialog), QStringList{"Italiano"});

    MessageRecorder no(false);
    QTest::mouseClick(child(&dialog, part.arg(1)), Qt::LeftButton);
    QCOMPARE(no.last(Kind::Question),
             QStringLiteral("Do you want to change the Language from English to Italiano?"));
    // Only the left button chooses.
    no.clear();
    QTest::mouseClick(child(&dialog, part.arg(1)), Qt::RightButton);
    QVERIFY(no.boxes.isEmpty());
}

// The language already shown is no change: no question, nothing reloaded. Another one is asked about.
void TestSoftwareOptionsDialog::questionForLanguageInUse() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    QSignalSpy changed(&dialog, &SoftwareOptionsDialog::languageChanged);
    dialog.show();

    MessageRecorder no(false);
    clickLanguage(dialog, QStringLiteral("English"));
    QVERIFY(no.boxes.isEmpty());
    QCOMPARE(changed.size(), 0);

    clickLanguage(dialog, QStringLiteral("Deutsch"));
    QCOMPARE(no.last(Kind::Question),
             QStringLiteral("Do you want to change the Language from English to Deutsch?"));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(dialog.languageInUse(), QStringLiteral("English"));
}

// A language tried and then given up (Cancel, Escape, the window's X): every window speaks the
// setting's language again, which never changed.
void TestSoftwareOptionsDialog::yesThenCancelRestoresLanguage_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "close";
}

void TestSoftwareOptionsDialog::yesThenCancelRestoresLanguage() {
    QFETCH(QString, leave);
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    const QByteArray stored = ProgramSettings().toXml();
    folder.write(QStringLiteral("Oxlen.xml"), stored);
    MainWindow window(folder.path());
    SoftwareOptionsDialog *dialog = optionsOf(window);

    MessageRecorder yes(true);
    QString optionsTipMeanwhile, openTitleMeanwhile;
    TestUtil::whenShown(
        dialog,
        [&] {
            clickLanguage(*dialog, QStringLiteral("Deutsch"));
            // Every window speaks German at once ...
            optionsTipMeanwhile = child(&window, "Btn_Opz")->toolTip();
            openTitleMeanwhile = child(&window, "FOpenConf")->windowTitle();
            if (leave == QLatin1String("cancel"))
                child<QAbstractButton>(dialog, "Btn_Cancel")->click();
            else if (leave == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
        },
        [&] { openOptions(window); });
    QCOMPARE(yes.last(Kind::Question),
             QStringLiteral("Do you want to change the Language from English to Deutsch?"));
    QCOMPARE(optionsTipMeanwhile, QStringLiteral("Optionen"));
    QCOMPARE(openTitleMeanwhile, QString::fromUtf8("Konfiguration öffnen"));
    // ... until the dialog is left without OK: English again everywhere, as the setting says.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(child(&window, "Btn_Opz")->toolTip(), QStringLiteral("Options"));
    QCOMPARE(child(&window, "FOpenConf")->windowTitle(), QStringLiteral("Open Configuration"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Software Options"));
    QCOMPARE(window.context().lang[TextId::OptionsCancel], QStringLiteral("Cancel"));
    QCOMPARE(window.context().settings.language, QStringLiteral("English"));
    QCOMPARE(folder.read(QStringLiteral("Oxlen.xml")), stored);
    // The next opening shows English as the language in use.
    TestUtil::whenShown(
        dialog, [dialog] { dialog->reject(); }, [&] { openOptions(window); });
    QCOMPARE(dialog->languageInUse(), QStringLiteral("English"));
}

void TestSoftwareOptionsDialog::okStoresChoices() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    MainWindow window(folder.path());
    SoftwareOptionsDialog *dialog = optionsOf(window);
    MessageRecorder yes(true);

    TestUtil::whenShown(
        dialog,
        [dialog] {
            clickLanguage(*dialog, QStringLiteral("Italiano"));
            child<QCheckBox>(dialog, "CB_En_Con")->setChecked(true);
            child<QCheckBox>(dialog, "CB_Update")->setChecked(true);
            child<QAbstractButton>(dialog, "Btn_OK")->click();
        },
        [&] { openOptions(window); });
    ProgramSettings saved = ProgramSettings::read(folder.file(QStringLiteral("Oxlen.xml")));
    QCOMPARE(saved.language, QStringLiteral("Italiano"));
    QVERIFY(saved.internetEnabled && saved.updateCheckEnabled);
    QVERIFY(window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->isActive());
    QCOMPARE(window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->interval(), 60000);

    TestUtil::whenShown(
        dialog,
        [dialog] {
            QCOMPARE(child<QLabel>(dialog, "L_Sel_Lang")->text(),
                     QStringLiteral("Lingua selezionata: Italiano"));
            child<QCheckBox>(dialog, "CB_En_Con")->setChecked(false);
            child<QAbstractButton>(dialog, "Btn_OK")->click();
        },
        [&] { openOptions(window); });
    saved = ProgramSettings::read(folder.file(QStringLiteral("Oxlen.xml")));
    QVERIFY(!saved.internetEnabled);
    QVERIFY(saved.updateCheckEnabled); // kept although its box was disabled
    QVERIFY(!window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->isActive());
}

void TestSoftwareOptionsDialog::checkBoxRules() {
    TestUtil::ProgramFolder folder;
    AppContext ctx;
    ctx.startUp(folder.path());
    ctx.settings.internetEnabled = true;
    ctx.settings.updateCheckEnabled = true;
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    auto *internet = child<QCheckBox>(&dialog, "CB_En_Con");
    auto *update = child<QCheckBox>(&dialog, "CB_Update");
    auto *check = child(&dialog, "Btn_Check_Update");
    QVERIFY(internet->isChecked());
    QVERIFY(update->isEnabled());
    QVERIFY(check->isEnabled());
    update->setChecked(false);
    QVERIFY(!check->isEnabled());
    update->setChecked(true);
    internet->setChecked(false);
    QVERIFY(!update->isEnabled());
    QVERIFY(update->isChecked());
    QVERIFY(!check->isEnabled());
    // The update options stand indented under the internet box.
    showConnectionPage(dialog);
    QVERIFY(update->x() > internet->x());
    QVERIFY(update->y() > internet->y());
}

void TestSoftwareOptionsDialog::handCheck_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("link");
    QTest::newRow("newer") << QByteArray("VER. 1.105") << true;
    QTest::newRow("same") << QByteArray("VER. " TALVEN_VERSION) << false;
}

void TestSoftwareOptionsDialog::handCheck() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, link);
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, reply);
    TestUtil::ProgramFolder folder;
    MainWindow window(folder.path());
    SoftwareOptionsDialog *dialog = optionsOf(window);
    dialog->versionClient().setBaseUrl(server.baseUrl());
    dialog->show();
    showConnectionPage(*dialog);
    checkByHand(*dialog);
    auto *answer = child<QLabel>(dialog, "LL_Check_Update");
    QTRY_VERIFY(answer->isVisible());
    QCOMPARE(server.requests.size(), 1);
    const QString text = answer->text();
    if (link) {
        QCOMPARE(text, QStringLiteral("<a href=\"%1\">New Version Available. Click Here for more Details</a>")
                           .arg(ProductInfo::downloadPageUrl()));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
        emit answer->linkActivated(ProductInfo::downloadPageUrl());
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(ProductInfo::downloadPageUrl())}));
    } else {
        QCOMPARE(text, QStringLiteral("No Update Available"));
    }
    // The check by hand leaves the main window's notice alone.
    QVERIFY(!child(&window, "LL_Update")->isVisible());
    dialog->hide();
    dialog->show();
    QVERIFY(answer->isHidden());
}

void TestSoftwareOptionsDialog::periodicNotice() {
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, "VER. 1.105");
    TestUtil::ProgramFolder folder;
    MainWindow window(folder.path());
    window.show();
    auto *client = window.findChild<VersionClient *>(QString(), Qt::FindDirectChildrenOnly);
    auto *periodicCheck = window.findChild<PeriodicVersionCheck *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(client && periodicCheck);
    client->setBaseUrl(server.baseUrl());
    periodicCheck->checkNow();
    auto *notice = child<QLabel>(&window, "LL_Update");
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("New Version Available. Click Here for more Details"));
    // A click on the notice opens the download page.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
    QTest::mouseClick(notice, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(ProductInfo::downloadPageUrl())}));
    QCOMPARE(window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->interval(), 7200000);
    QVERIFY(!window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->isActive()); // the options do not want the check
    server.answer(200, "VER. " TALVEN_VERSION);
    periodicCheck->checkNow();
    QTRY_VERIFY(!notice->isVisible());
}

void TestSoftwareOptionsDialog::fitsInEveryLanguage_data() {
    TestUtil::addShippedLanguageRows();
}

// No caption is clipped and no control covers another, on either page, on both language pages,
// and with the longest answer of the check by hand.
void TestSoftwareOptionsDialog::fitsInEveryLanguage() {
    TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
    QFETCH(QString, language);
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, "VER. 1.105");
    // Seven languages: two pages, so both paging buttons show.
    TestUtil::LanguageFixture fixture(language, QStringLiteral("Plant"), [](const TestUtil::ProgramFolder &folder) {
        fillLanguageFolder(folder, true, {"Dansk.lng", "Nederlands.lng", "Svenska.lng"});
    });
    AppContext &ctx = fixture.ctx;
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.versionClient().setBaseUrl(server.baseUrl());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(child<QLabel>(&dialog, "L_Sel_Lang")->text(), LanguageList::selectedText(ctx.lang, language));

    // What the layout check finds in the state the dialog is in now.
    const auto problems = [&dialog](const char *state) {
        QCoreApplication::processEvents();
        const QStringList found = TestUtil::layoutProblems(&dialog);
        return found.isEmpty() ? QString() : QLatin1String(state) + QStringLiteral(": ") + found.join(u'\n');
    };
    QString found = problems("first language page");
    QVERIFY2(found.isEmpty(), qPrintable(found));
    QVERIFY(child(&dialog, "Btn_Next")->isVisible());
    child<QAbstractButton>(&dialog, "Btn_Next")->click();
    QVERIFY(child(&dialog, "Btn_Prev")->isVisible());
    found = problems("second language page");
    QVERIFY2(found.isEmpty(), qPrintable(found));
    showConnectionPage(dialog);
    found = problems("connection page");
    QVERIFY2(found.isEmpty(), qPrintable(found));
    checkByHand(dialog);
    QTRY_VERIFY(child(&dialog, "LL_Check_Update")->isVisible());
    QVERIFY(child<QLabel>(&dialog, "LL_Check_Update")->text().contains(QLatin1String("<a href")));
    found = problems("connection page with the answer");
    QVERIFY2(found.isEmpty(), qPrintable(found));
    child<QCheckBox>(&dialog, "CB_En_Con")->setChecked(false);
    found = problems("connection page, internet not allowed");
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

TALVEN_TEST_MAIN(TestSoftwareOptionsDialog)
#include "tst_softwareoptionsdialog.moc"
