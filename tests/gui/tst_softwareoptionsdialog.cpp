/*
 * Tests SoftwareOptionsDialog: the paged list of languages with flags, the question before a
 * change, the check boxes, and the check for a newer version. Tests of the dialog alone give it an
 * AppContext started on a temporary program folder; those that follow a choice into Oxlen.xml,
 * other windows or the update timer go through MainWindow. The folder is filled before startUp or
 * the window's constructor runs, because the program works from what it finds there.
 * MessageRecorder answers the questions, and LocalHttpServer plays the version server.
 */
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestUtil.h"
#include "tests/support/WhenShown.h"
#include "common/ui/GlyphButton.h"
#include "tests/support/MessageRecorder.h"
#include "common/ProgramSettings.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OpenConfigurationDialog.h"
#include "common/ProductInfo.h"
#include "common/AppContext.h"
#include "lang/PeriodicVersionCheck.h"
#include "lang/ui/SoftwareOptionsDialog.h"
#include "lang/VersionClient.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using Kind = Messages::Kind;

// Receives the web pages the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must remain a slot with this name and a QUrl argument: QDesktopServices calls it by the name
    // given to setUrlHandler.
    void openUrl(const QUrl &url) { urls.append(url); }
};

namespace {

// A program folder whose LANGUAGE holds the files named (and, with `shipped`, the shipped ones).
void fillLanguageFolder(const TestUtil::ProgramFolder &folder, bool shipped, const QStringList &extra = {}) {
    QDir().mkpath(folder.file(QStringLiteral("LANGUAGE")));
    if (shipped) {
        const QDir built(QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE"));
        // The files are copied, not used in place, so a test may add to the folder or delete from
        // it, as flagFallback does with DefaultFlag.bmp.
        for (const QString &name : built.entryList(QDir::Files))
            folder.write(QStringLiteral("LANGUAGE/") + name, TestUtil::readFile(built.filePath(name)));
    }
    // An added language file has one text and no flag picture, which is enough for it to be
    // listed.
    for (const QString &name : extra)
        folder.write(QStringLiteral("LANGUAGE/") + name, "STR 38 = " + name.toUtf8() + "\n");
}

// Returns the names in label order. isVisible() is false for children of a window that is not
// shown, so this and visiblePictures give useful results only after show().
QStringList visibleNames(const SoftwareOptionsDialog &dialog) {
    QStringList names;
    for (QLabel *label : dialog.L_L) {
        if (label->isVisible())
            names.append(label->text());
    }
    return names;
}

// Counts a picture only if its label is visible and really has a pixmap, so a label left showing
// nothing is not counted as a flag.
int visiblePictures(const SoftwareOptionsDialog &dialog) {
    int n = 0;
    for (QLabel *picture : dialog.I_L)
        n += picture->isVisible() && !picture->pixmap().isNull();
    return n;
}

} // namespace

// Each test makes its own program folder, so settings and language files written by one are not
// seen by another.
class TestGuiSoftOptions : public QObject {
    Q_OBJECT
private slots:
    void shippedLanguagesWithFlags();
    void paging_data();
    void paging();
    void flagFallback();
    void questionForLanguageInUse();
    void yesThenCancelKeepsTextsNotSetting();
    void okStoresChoices();
    void checkBoxRules();
    void handCheck_data();
    void handCheck();
    void periodicNotice();
};

void TestGuiSoftOptions::shippedLanguagesWithFlags() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    // Only the .lng files are listed, in alphabetical order, although DefaultFlag.bmp is in the
    // same folder. The labels show the names without the extension.
    QCOMPARE(dialog.SL_Languages,
             (QStringList{"Deutsch.lng", "English.lng", QString::fromUtf8("Français.lng"), "Italiano.lng"}));
    QCOMPARE(visibleNames(dialog),
             (QStringList{"Deutsch", "English", QString::fromUtf8("Français"), "Italiano"}));
    QCOMPARE(visiblePictures(dialog), 4);
    // The corner colour of a flag is see-through.
    const QImage flag = dialog.I_L[0]->pixmap().toImage();
    // Alpha 0 means fully see-through, 255 fully opaque: the first pixel is at the left edge, the
    // second well inside the flag.
    QCOMPARE(flag.pixelColor(0, 47).alpha(), 0);
    QCOMPARE(flag.pixelColor(24, 24).alpha(), 255);
    QCOMPARE(dialog.L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));
    QCOMPARE(dialog.L_Page_Lang->text(), QStringLiteral("Page 1 / 1"));
    QVERIFY(!dialog.Btn_Prev->isVisible());
    QVERIFY(!dialog.Btn_Next->isVisible());
    QCOMPARE(dialog.PC_Options->currentWidget(), dialog.TS_Language);
    // isHidden() asks about the label itself. isVisible() would also be false merely because its
    // tab is not the current one, and would prove nothing here.
    QVERIFY(dialog.LL_Check_Update->isHidden());
}

void TestGuiSoftOptions::paging_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<bool>("nextShown");
    QTest::addColumn<QString>("afterNext");
    QTest::addColumn<QStringList>("namesAfterNext");
    QStringList seven;
    // Deliberately out of order and in mixed case: the list has to be sorted without regard to
    // case, giving A, b, C, D, e, f, g.
    for (const char *name : {"b", "A", "g", "C", "e", "D", "f"})
        seven.append(QLatin1String(name) + QStringLiteral(".lng"));
    // clang-format off
    QTest::newRow("seven files") << seven << "Page 1 / 2" << true << "Page 2 / 2" << QStringList{"g"};
    // mid(0, 6) drops "f" from the unsorted list, which is why "g" is still expected. Six names
    // fit one page, so a step forward changes nothing.
    QTest::newRow("six files")   << seven.mid(0, 6) << "Page 1 / 1" << false << "Page 1 / 1"
                                 << QStringList{"A", "b", "C", "D", "e", "g"};
    QTest::newRow("no file")     << QStringList{} << "Page 1 / 0" << true << "Page 1 / 0" << QStringList{};
    // clang-format on
}

void TestGuiSoftOptions::paging() {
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
    QCOMPARE(dialog.L_Page_Lang->text(), firstPage);
    QVERIFY(!dialog.Btn_Prev->isVisible());
    QCOMPARE(dialog.Btn_Next->isVisible(), nextShown);
    // The template argument is spelled out because size() returns qsizetype and 6 is an int, and
    // std::min wants both of one type.
    QCOMPARE(visibleNames(dialog).size(), std::min<qsizetype>(files.size(), 6));

    // Calls the handler directly, since Next is hidden when there are six files and could not be
    // clicked. The same handler serves both buttons and takes its direction from the one passed
    // in, as the call with Btn_Prev shows.
    dialog.Btn_NextClick(dialog.Btn_Next);
    QCOMPARE(dialog.L_Page_Lang->text(), afterNext);
    QCOMPARE(visibleNames(dialog), namesAfterNext);
    if (afterNext == QLatin1String("Page 2 / 2")) {
        QVERIFY(dialog.Btn_Prev->isVisible());
        QVERIFY(!dialog.Btn_Next->isVisible());
        dialog.Btn_NextClick(dialog.Btn_Prev);
        QCOMPARE(dialog.L_Page_Lang->text(), firstPage);
    }
    // Every showing starts again at page 1 with a fresh list.
    dialog.hide();
    // Added while the dialog is hidden, so it can be counted only if show() reads the folder
    // again: seven files become eight.
    folder.write(QStringLiteral("LANGUAGE/Zz.lng"), "STR 0 = x\n");
    dialog.show();
    QCOMPARE(dialog.Show_Page, 1);
    QCOMPARE(dialog.SL_Languages.size(), files.size() + 1);
}

void TestGuiSoftOptions::flagFallback() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true, {QStringLiteral("Svenska.lng")});
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    // A position in the list is also a label index only on page 1. The four shipped languages and
    // this one make five, within the six of a page.
    const int svenska = int(dialog.SL_Languages.indexOf(QStringLiteral("Svenska.lng")));
    // DefaultFlag.bmp stands in, its corner colour see-through.
    const QImage shown = dialog.I_L[svenska]->pixmap().toImage();
    const QImage neutral(folder.file("LANGUAGE/DefaultFlag.bmp"));
    QCOMPARE(shown.size(), neutral.size());
    // The see-through colour is whatever the lower left pixel has, read here from the file and not
    // fixed in the test.
    const QRgb key = neutral.pixel(0, neutral.height() - 1);
    for (int y = 0; y < neutral.height(); ++y) {
        for (int x = 0; x < neutral.width(); ++x) {
            // For pixels of the key colour only the alpha matters, as their colour can no longer
            // be seen. The others must match the file exactly, so nothing else may be altered.
            if (neutral.pixel(x, y) == key)
                QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
            else
                QCOMPARE(shown.pixel(x, y), neutral.pixel(x, y));
        }
    }
    QVERIFY(dialog.I_L[svenska]->isVisible());

    // Without DefaultFlag.bmp the picture goes, the name stays.
    QVERIFY(QFile::remove(folder.file("LANGUAGE/DefaultFlag.bmp")));
    // The pictures are loaded on showing, so the missing file takes effect only after hiding and
    // showing again.
    dialog.hide();
    dialog.show();
    QVERIFY(!dialog.I_L[svenska]->isVisible());
    QVERIFY(dialog.L_L[svenska]->isVisible());
    QCOMPARE(dialog.L_L[svenska]->text(), QStringLiteral("Svenska"));
}

void TestGuiSoftOptions::questionForLanguageInUse() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    AppContext ctx;
    ctx.startUp(folder.path());
    SoftwareOptionsDialog dialog(ctx, nullptr);
    QSignalSpy changed(&dialog, &SoftwareOptionsDialog::languageChanged);
    dialog.show();
    // LangClick counts from 1 and the list from 0, hence the added 1.
    const int english = int(dialog.SL_Languages.indexOf(QStringLiteral("English.lng"))) + 1;

    MessageRecorder no(false);
    // The question comes even for the language already in use. Answered with No, it must not emit
    // languageChanged.
    dialog.LangClick(english);
    QCOMPARE(no.last(Kind::Question),
             QStringLiteral("Do you want to change the Language from English to English?"));
    QCOMPARE(changed.size(), 0);

    // The same recorder now answers Yes, and the signal is emitted once although the language
    // stays English.
    no.answer = true;
    dialog.LangClick(english);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(dialog.Language_In_Use, QStringLiteral("English"));
    QCOMPARE(ctx.settings.language, QStringLiteral("English"));
}

void TestGuiSoftOptions::yesThenCancelKeepsTextsNotSetting() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    // Default settings, kept as bytes so that the file can later be compared whole; even a rewrite
    // with different formatting would show.
    const QByteArray stored = ProgramSettings().toXml();
    folder.write(QStringLiteral("Oxlen.xml"), stored);
    MainWindow window(folder.path());
    SoftwareOptionsDialog *dialog = window.findChild<SoftwareOptionsDialog *>(QStringLiteral("FSoftOptions"));
    QVERIFY(dialog);

    MessageRecorder yes(true);
    // Set up before the click that opens the dialog, because the step has to run while the dialog
    // is up. The checks after the click rely on it having finished.
    TestUtil::whenShown(dialog, [dialog] {
        dialog->LangClick(int(dialog->SL_Languages.indexOf(QStringLiteral("Deutsch.lng"))) + 1);
        dialog->Btn_Cancel->click();
    });
    window.findChild<QAbstractButton *>(QStringLiteral("Btn_Opz"))->click();
    QCOMPARE(yes.last(Kind::Question),
             QStringLiteral("Do you want to change the Language from English to Deutsch?"));
    // Every window speaks German at once ...
    QCOMPARE(window.findChild<QAbstractButton *>(QStringLiteral("Btn_Opz"))->toolTip(),
             QStringLiteral("Optionen"));
    // A window that has not been opened gets the new texts as well, not just the dialog in which
    // the language was chosen.
    QCOMPARE(window.findChild<QDialog *>(QStringLiteral("FOpenConf"))->windowTitle(),
             QString::fromUtf8("Konfiguration öffnen"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Software-Optionen"));
    QCOMPARE(dialog->L_Sel_Lang->text(), QString::fromUtf8("Ausgewählte Sprache: Deutsch"));
    QCOMPARE(dialog->L_Page_Lang->text(), QStringLiteral("Seite 1 / 1"));
    // ... but the setting and Oxlen.xml still name English.
    QCOMPARE(window.context().settings.language, QStringLiteral("English"));
    QCOMPARE(folder.read(QStringLiteral("Oxlen.xml")), stored);
}

void TestGuiSoftOptions::okStoresChoices() {
    TestUtil::ProgramFolder folder;
    fillLanguageFolder(folder, true);
    MainWindow window(folder.path());
    SoftwareOptionsDialog *dialog = window.findChild<SoftwareOptionsDialog *>(QStringLiteral("FSoftOptions"));
    MessageRecorder yes(true);

    TestUtil::whenShown(dialog, [dialog] {
        dialog->LangClick(int(dialog->SL_Languages.indexOf(QStringLiteral("Italiano.lng"))) + 1);
        // The connection box comes first because the update box is enabled only while it is
        // ticked, as checkBoxRules shows.
        dialog->CB_En_Con->setChecked(true);
        dialog->CB_Update->setChecked(true);
        dialog->Btn_OK->click();
    });
    window.findChild<QAbstractButton *>(QStringLiteral("Btn_Opz"))->click();
    // Read back from disk, not from the window's context, so this proves that OK wrote the file.
    ProgramSettings saved = ProgramSettings::read(folder.file(QStringLiteral("Oxlen.xml")));
    QCOMPARE(saved.language, QStringLiteral("Italiano"));
    QVERIFY(saved.internetEnabled && saved.updateCheckEnabled);
    QVERIFY(window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->isActive());
    // 60000 ms: the first periodic check is due one minute after it is switched on. After a check
    // the interval is longer, see periodicNotice.
    QCOMPARE(window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->interval(), 60000);

    TestUtil::whenShown(dialog, [dialog] {
        // On the second visit the dialog already speaks Italian, so the earlier choice is in force
        // and not merely saved.
        QCOMPARE(dialog->L_Sel_Lang->text(), QStringLiteral("Lingua selezionata: Italiano"));
        dialog->CB_En_Con->setChecked(false);
        dialog->Btn_OK->click();
    });
    window.findChild<QAbstractButton *>(QStringLiteral("Btn_Opz"))->click();
    saved = ProgramSettings::read(folder.file(QStringLiteral("Oxlen.xml")));
    QVERIFY(!saved.internetEnabled);
    QVERIFY(saved.updateCheckEnabled); // kept although its box was disabled
    // The timer needs both settings: it stops when the connection is switched off although the
    // update check is still wanted.
    QVERIFY(!window.findChild<QTimer *>(QStringLiteral("Timer_Update"))->isActive());
}

void TestGuiSoftOptions::checkBoxRules() {
    TestUtil::ProgramFolder folder;
    AppContext ctx;
    ctx.startUp(folder.path());
    // Set before the dialog is built and shown, because its boxes take their state from these
    // settings.
    ctx.settings.internetEnabled = true;
    ctx.settings.updateCheckEnabled = true;
    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.show();
    QVERIFY(dialog.CB_Update->isEnabled());
    QVERIFY(dialog.Btn_Check_Update->isEnabled());
    dialog.CB_Update->setChecked(false);
    QVERIFY(!dialog.Btn_Check_Update->isEnabled());
    // Ticked again before the connection goes off, so that there is a tick to keep: the update box
    // is then disabled but still checked. The button needs both boxes.
    dialog.CB_Update->setChecked(true);
    dialog.CB_En_Con->setChecked(false);
    QVERIFY(!dialog.CB_Update->isEnabled());
    QVERIFY(dialog.CB_Update->isChecked());
    QVERIFY(!dialog.Btn_Check_Update->isEnabled());
}

void TestGuiSoftOptions::handCheck_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("link");
    // The program's own version is 1.104, so 1.105 is newer and gives a link, while the same
    // number gives plain text.
    QTest::newRow("newer") << QByteArray("VER. 1.105") << true;
    QTest::newRow("same") << QByteArray("VER. 1.104") << false;
}

void TestGuiSoftOptions::handCheck() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, link);
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, reply);
    TestUtil::ProgramFolder folder;
    MainWindow window(folder.path());
    SoftwareOptionsDialog *dialog = window.findChild<SoftwareOptionsDialog *>(QStringLiteral("FSoftOptions"));
    // The client must be pointed at the local server before the check starts, so that the request
    // stays on this machine.
    dialog->versionClient().setBaseUrl(server.baseUrl());
    dialog->show();
    // The result label is on this tab, and the wait for it to become visible could not succeed
    // while another tab is in front.
    dialog->PC_Options->setCurrentWidget(dialog->TS_Con_Options);
    dialog->Btn_Check_UpdateClick();
    // The reply arrives through the event loop, so the test keeps polling instead of looking once.
    QTRY_VERIFY(dialog->LL_Check_Update->isVisible());
    const QString text = dialog->LL_Check_Update->text();
    if (link) {
        QCOMPARE(text, QStringLiteral("<a href=\"%1\">New Version Available. Click Here for more Details</a>")
                           .arg(ProductInfo::downloadPageUrl()));
        UrlCatcher catcher;
        // Catches http addresses only, so the test relies on the download page having that scheme.
        // Without the handler a real browser would be asked to open it.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl");
        emit dialog->LL_Check_Update->linkActivated(ProductInfo::downloadPageUrl());
        // The catcher is a local object; the handler has to be removed before it goes out of
        // scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(ProductInfo::downloadPageUrl())}));
    } else {
        QCOMPARE(text, QStringLiteral("No Update Available"));
    }
    // The check by hand leaves the main window's notice alone.
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("LL_Update"))->isVisible());
    // A result belongs to one showing of the dialog: after reopening, the label is hidden until
    // the next check.
    dialog->hide();
    dialog->show();
    QVERIFY(dialog->LL_Check_Update->isHidden());
}

void TestGuiSoftOptions::periodicNotice() {
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, "VER. 1.105");
    TestUtil::ProgramFolder folder;
    MainWindow window(folder.path());
    // The notice can become visible only in a window that is shown.
    window.show();
    auto *notice = window.findChild<QLabel *>(QStringLiteral("LL_Update"));
    auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer_Update"));
    window.versionClient().setBaseUrl(server.baseUrl());
    // Starts the check directly, without waiting for the timer or needing the options to allow it.
    window.periodicCheck().checkNow();
    QTRY_VERIFY(notice->isVisible());
    // Unlike the label in the options dialog, this text has no anchor in it; the address is held
    // apart and read through updateLink().
    QCOMPARE(notice->text(), QStringLiteral("New Version Available. Click Here for more Details"));
    QCOMPARE(window.updateLink(), ProductInfo::downloadPageUrl());
    // 7200000 ms is two hours. The interval is set after a check even though the timer itself is
    // not running.
    QCOMPARE(timer->interval(), 7200000);
    QVERIFY(!timer->isActive()); // the options do not want the check
    // The second reply names the version already in use, so a notice that is showing has to be
    // taken back.
    server.answer(200, "VER. 1.104");
    window.periodicCheck().checkNow();
    QTRY_VERIFY(!notice->isVisible());
}

// Provides main() with an application object for the widgets. The moc include after it is needed
// because UrlCatcher and the test class, both with Q_OBJECT, are declared in a source file and not
// in a header.
QTEST_MAIN(TestGuiSoftOptions)
#include "tst_softwareoptionsdialog.moc"
