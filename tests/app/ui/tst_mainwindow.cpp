/*
 * Drives the main window and its dialogs as a user would and checks what is shown, what is written
 * to disk and which messages appear. Each test makes a program folder of its own, puts settings,
 * configurations or language files into it, and then constructs the window, which reads them as it
 * starts. Dialogs run event loops of their own inside the click that opens them, so the step that
 * inspects and closes a dialog is set up before that click. Message boxes are collected by a
 * recorder and web pages by a URL handler, both of which must exist before the action that causes
 * them.
 */
#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/NewConfigurationDialog.h"
#include "app/ui/OpenConfigurationDialog.h"
#include "base/ProductInfo.h"
#include "i18n/LanguageFile.h"
#include "settings/ProgramSettings.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/UrlCatcher.h"
#include "tests/support/gui/WhenShown.h"
#include "widgets/GlyphButton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Kind = Messages::Kind;

// The trailing blank belongs to the text: the label is compared in full, so dropping it here fails
// the tests.
static const QString NoneOpened = QStringLiteral("None Configuration Opened ");
// Serves two checks: the second line of the Active Configuration frame, and the tool tip of the
// step buttons that are unavailable without a configuration.
static const QString UseStep1 = QStringLiteral("Use Step1 to open or create new configuration");
static const QString Opened = QStringLiteral("Opened Configuration of the Converter : ");

// The least client size of the main window: its size with the English texts.
static const QSize EnglishClientSize(694, 396);
// The width and height of a step button in every row and column; the 44 px from row to row are
// this height of 36 plus a gap of 8.
static const QSize StepButtonSize(170, 36);
// Info, Options and Close share this square size.
static const QSize IconButtonSize(50, 50);

using TestUtil::child;
using TestUtil::UrlCatcher;

// Catches the http pages opened while it lives.
class CatchedUrls {
public:
    // The handler is registered for the whole application, so from here on an http page opened by
    // any window lands in m_catcher and no browser starts. Qt calls the slot by its name, given as
    // a string, so a renamed slot is not noticed by the compiler.
    CatchedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "openUrl"); }
    // Runs before m_catcher is destroyed, so Qt is not left with a handler that points to a dead
    // object. The list goes with the object too: a test that needs the pages later must copy them
    // first.
    ~CatchedUrls() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    const QList<QUrl> &urls() const { return m_catcher.urls; }

private:
    // Constructed before the constructor's body runs, so it can already be registered there.
    UrlCatcher m_catcher;
};

// Reads the text at the moment of the call; after a change the label has to be asked again.
static QString text(const QObject *parent, const char *label) {
    return child<QLabel>(parent, label)->text();
}

static GlyphButton *button(const QObject *parent, const char *name) {
    return child<GlyphButton>(parent, name);
}

// The dialog is a child of the window and exists before it is shown, so a test can get hold of it
// and its controls before the click that opens it. The window must have been made with its
// dialogs.
static NewConfigurationDialog *newDialog(const MainWindow &w) {
    return child<NewConfigurationDialog>(&w, "FNew_Project");
}
static OpenConfigurationDialog *openDialog(const MainWindow &w) {
    return child<OpenConfigurationDialog>(&w, "FOpenConf");
}

// Closes the next modal window that opens (a step's dialog or a message box) and tells its name.
static void closeNextModal(QString *name) {
    // The zero timer fires at the next turn of an event loop. The dialog's own loop provides that
    // turn, so this must be called before the click that opens the dialog; the click then returns
    // because the dialog is closed from within. The timer fires once and closes one window, and
    // `name` must live until then.
    QTimer::singleShot(0, [name] {
        QWidget *modal = QApplication::activeModalWidget();
        // With no modal window open the name stays as the caller set it, and the caller's
        // comparison with the expected dialog fails.
        if (!modal)
            return;
        *name = modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                              : modal->objectName();
        // Comes after the name is read, and ends the event loop that the opening click is waiting
        // in.
        modal->close();
    });
}

// The geometry of `w` in the coordinates of its window.
static QRect inWindow(const QWidget *w) {
    // geometry() is relative to the direct parent, so rectangles of widgets with different parents
    // cannot be compared. Mapping the widget's own (0, 0) to the window puts them all in one
    // system.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// QtTest runs each private slot as a test of its own and calls the slot with the same name plus
// _data first, once, to get the rows; the test then runs once per row and reads its values with
// QFETCH. No state is kept in the class between tests, so the order of the slots carries no
// meaning.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpInEmptyFolder();
    void layoutOfTheSteps();
    void everyWindowFits_data();
    void everyWindowFits();
    void updateNoticeLeavesTheButtonsFree_data();
    void updateNoticeLeavesTheButtonsFree();
    void rememberedConfiguration_data();
    void rememberedConfiguration();
    void stepsNeedAConfiguration_data();
    void stepsNeedAConfiguration();
    void listenOpensOverMeterAccess();
    void enterPressesTheFocusedButton();
    void dialogsOpenOverTheMainWindow();
    void newConfigurationRefused_data();
    void newConfigurationRefused();
    void newConfigurationCreated_data();
    void newConfigurationCreated();
    void openListsAndPreselects_data();
    void openListsAndPreselects();
    void openEmptyList();
    void openConfigurationResizes();
    void updateDevice_data();
    void updateDevice();
    void updateDeviceErrors_data();
    void updateDeviceErrors();
    void changeLanguage();
    void dialogsMadeAfterTheFirstFrame();
    void aboutAndHomePage();
    void closeWhenSettingsCannotBeSaved();
    void settingsThatCannotBeSavedAreSaidOnce();
    void unwritableDataFolderIsNamed();
    void unreadableSettingsAreSaidOnce_data();
    void unreadableSettingsAreSaidOnce();

private:
    // Declared outside the slots section, since QtTest would otherwise take it for a test. The
    // caller owns the window and must keep the folder alive longer than it: declared first, the
    // folder is destroyed last.
    std::unique_ptr<MainWindow> startIn(const TestUtil::ProgramFolder &folder);
};

std::unique_ptr<MainWindow> TestMainWindow::startIn(const TestUtil::ProgramFolder &folder) {
    // Files the window is to find at its start, such as Oxlen.xml or a language, have to be in the
    // folder before this call. The dialogs are made together with the window here, which
    // newDialog() and openDialog() count on.
    return std::make_unique<MainWindow>(folder.path());
}

// A first run: the constructor alone makes the three folders and shows the default texts, while
// the settings file appears only when the window is closed.
void TestMainWindow::startUpInEmptyFolder() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    // Checked before the window is shown, so it is the construction that must make them.
    for (const char *dir : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(folder.file(dir)).isDir());
    QCOMPARE(w->objectName(), QStringLiteral("FDivoroFirmWare"));
    QVERIFY(w->context().paths.projectDir.isEmpty());
    QCOMPARE(text(w.get(), "L_Name_Conf"), NoneOpened);
    QCOMPARE(text(w.get(), "L_Name_Conf_L2"), UseStep1);
    QCOMPARE(w->windowTitle(), ProductInfo::WebDomain + " - Configurator TalvenCfg - wM-Bus / Ethernet ");
    QCOMPARE(text(w.get(), "L_SW_Code"), QStringLiteral("TalvenCfg"));
    QCOMPARE(text(w.get(), "L_SW_Desc"), QStringLiteral("wM-Bus / Ethernet - Converter"));
    QCOMPARE(button(w.get(), "Btn_New")->text(), QStringLiteral("New Configuration"));
    QCOMPARE(button(w.get(), "Btn_Close")->toolTip(), QStringLiteral("Close Configurator"));
    auto *timer = child<QTimer>(w.get(), "Timer_Update");
    // With the default settings the timer is prepared but not running; rememberedConfiguration()
    // covers the settings that start it.
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 60000);
    // There are eight step labels but four steps: for i = 3 the label L_Step_4 reads "Step 4" and
    // is on view, for i = 4 the label L_Step_5 has its text but is hidden.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "L_Step_" + QByteArray::number(i + 1);
        QCOMPARE(text(w.get(), name.constData()), QStringLiteral("Step %1").arg(i + 1));
        // isHidden() tells whether the label itself was hidden. isVisible() would not do: the
        // window is not shown yet, so it is false for every label.
        QCOMPARE(child<QLabel>(w.get(), name.constData())->isHidden(), i >= 4);
    }
    QVERIFY(child<QLabel>(w.get(), "LL_Update")->isHidden());
    // Starting must not write the settings; the file is compared after the close below.
    QVERIFY(!QFileInfo::exists(folder.file("Oxlen.xml")));
    w->show();
    QVERIFY(w->close());
    // An untouched session saves exactly the default settings, byte for byte.
    QCOMPARE(folder.read("Oxlen.xml"), ProgramSettings().toXml());
}

// The English look: the English client size, fixed; each step label level with its buttons,
// New and Open side by side, the other step buttons under New, 44 px from row to row; the
// Active Configuration frame over both step columns; the icon buttons at the top right; the
// maker's address at the right end of the Step 4 row; the line under the steps.
void TestMainWindow::layoutOfTheSteps() {
    TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->size(), EnglishClientSize);
    // Equal least and greatest sizes are what makes the window's size fixed.
    QCOMPARE(w->minimumSize(), w->maximumSize());

    // The step buttons by row, left and right; Step 2 has a single button, hence the null, which
    // the loop tests before it looks for a second one.
    const char *rows[][2] = {{"Btn_New", "Btn_Open"},
                             {"Btn_Prm_Gen", nullptr},
                             {"Btn_wMBus_Access", "Btn_Listen"},
                             {"Btn_CreateBin", "Btn_Report"}};
    // The reference for all rows: the left edge must be the same everywhere, and the tops are
    // counted from here.
    const QRect first = button(w.get(), "Btn_New")->geometry();
    for (int r = 0; r < 4; ++r) {
        const QRect b = button(w.get(), rows[r][0])->geometry();
        QCOMPARE(b.size(), StepButtonSize);
        QCOMPARE(b.left(), first.left());
        // Rows are counted from 0, so Step 4 (r = 3) must start 132 px below the New button.
        QCOMPARE(b.top(), first.top() + 44 * r);
        const QRect step =
            child<QLabel>(w.get(), QByteArray("L_Step_" + QByteArray::number(r + 1)).constData())->geometry();
        QVERIFY(step.right() < b.left());
        // One pixel of tolerance, because QRect::center() rounds to whole pixels and so differs by
        // one between even and odd heights.
        QVERIFY2(qAbs(step.center().y() - b.center().y()) <= 1, rows[r][0]);
        if (rows[r][1]) {
            const QRect second = button(w.get(), rows[r][1])->geometry();
            QCOMPARE(second.size(), StepButtonSize);
            QCOMPARE(second.top(), b.top());
            QVERIFY(second.left() > b.right());
        }
    }
    // The frame is taken in window coordinates and compared with plain geometry() of the buttons.
    // That works because the buttons are direct children of the window; moved into a container,
    // they would need inWindow() as well.
    const QRect frame = inWindow(child<QFrame>(w.get(), "Shape2"));
    QCOMPARE(frame.left(), first.left());
    QCOMPARE(frame.right(), button(w.get(), "Btn_Open")->geometry().right());
    QVERIFY(frame.bottom() < first.top());
    // The labels go through inWindow() so that the comparison holds whatever their parent is.
    for (const char *label : {"L_Name_Conf", "L_Name_Conf_L2"})
        QVERIFY2(frame.contains(inWindow(child<QLabel>(w.get(), label))), label);
    QVERIFY(inWindow(child<QLabel>(w.get(), "L_Name_Conf")).bottom() <
            inWindow(child<QLabel>(w.get(), "L_Name_Conf_L2")).top());

    // Info, Options, Close from left to right at the top right corner.
    int left = 0;
    // `left` carries the right edge of the icon before, so each icon must start beyond the
    // previous one. After the loop it is the right edge of Close, which the margin check below
    // uses.
    for (const char *name : {"Btn_Info", "Btn_Opz", "Btn_Close"}) {
        const QRect icon = button(w.get(), name)->geometry();
        QCOMPARE(icon.size(), IconButtonSize);
        QVERIFY2(icon.top() < frame.top() && icon.left() > left, name);
        left = icon.right();
    }
    // QRect::right() is the last column inside the rectangle, one less than left plus width. In a
    // window 694 px wide a right edge of 678 gives 16 and passes, with 15 px free beside the icon.
    QVERIFY(w->width() - left <= 16);

    const QRect update = button(w.get(), "Btn_CreateBin")->geometry();
    const QRect maker = child<QLabel>(w.get(), "L_Norvane")->geometry();
    // Step 4's row is taken from its left button, with the same pixel of tolerance as for the step
    // labels.
    QVERIFY(qAbs(maker.center().y() - update.center().y()) <= 1);
    QVERIFY(maker.left() > button(w.get(), "Btn_Open")->geometry().right());
    QVERIFY(w->width() - maker.right() <= 16);
    const QRect line = child<QFrame>(w.get(), "Shape1")->geometry();
    QVERIFY(line.top() > update.bottom());
    // The line may leave at most 20 px of the width free, both sides together: in the English
    // window it is at least 674 px long.
    QVERIFY(line.width() >= w->width() - 2 * 10);
    QVERIFY2(TestUtil::layoutProblems(w.get()).isEmpty(),
             qPrintable(TestUtil::layoutProblems(w.get()).join('\n')));
}

void TestMainWindow::everyWindowFits_data() {
    // Adds one row for each shipped language; the test reads it from the column "language".
    TestUtil::addShippedLanguageRows();
}

// In every shipped language no caption of any window is clipped and no control covers another:
// the main window with and without a configuration and the update notice, and every dialog.
void TestMainWindow::everyWindowFits() {
    TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
    QFETCH(QString, language);
    TestUtil::ProgramFolder folder;
    // Has to come before the window is constructed, since the language is read at the start.
    TestUtil::useShippedLanguage(folder.path(), language);
    for (const char *name : {"Plant 1", "A1"})
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("PROJECTS/") + name)));
    MainWindow w(folder.path());
    // Guards the whole test: if the language were not taken over, the layout of another one would
    // be measured and the result would say nothing about this row.
    QCOMPARE(w.context().settings.language, language);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList problems;
    // Gathers the problems instead of failing at the first, so one run lists them for all windows
    // of a language. Pending events are handled first, so that a layout still waiting after a
    // change of text is done before it is measured.
    auto check = [&problems](QWidget *window, const QString &state) {
        QCoreApplication::processEvents();
        for (const QString &problem : TestUtil::layoutProblems(window))
            problems.append(QStringLiteral("%1 (%2): %3").arg(window->objectName(), state, problem));
    };
    // Goes through four states of the main window: without and with a configuration, each without
    // and with the notice.
    for (bool configuration : {false, true}) {
        // Changes the paths only; the labels follow with the call of showActiveConfiguration()
        // after it.
        w.context().paths.setProject(configuration ? QStringLiteral("Plant 1") : QString());
        w.showActiveConfiguration();
        for (bool notice : {false, true}) {
            w.showUpdateNotice(notice);
            const QString state = QStringLiteral("configuration %1, notice %2")
                                      .arg(configuration ? "open" : "none", notice ? "shown" : "hidden");
            check(&w, state);
            // Longer texts may make the window larger than the English size of 694 x 396, but
            // shorter ones must not make it smaller.
            QVERIFY2(w.width() >= EnglishClientSize.width() && w.height() >= EnglishClientSize.height(),
                     qPrintable(state));
        }
    }

    QStringList checked;
    // Searches at any depth, so dialogs that belong to another dialog are measured too. show()
    // returns at once, unlike exec(), so the loop can go on and hide each dialog itself.
    for (QDialog *dialog : w.findChildren<QDialog *>()) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        check(dialog, QStringLiteral("shown"));
        checked.append(dialog->objectName());
        dialog->hide();
    }
    // The loop above checks whatever it finds, so a dialog that is no longer there would drop out
    // without notice. These names must have been among the checked ones.
    for (const char *own :
         {"FAbout", "FNew_Project", "FOpenConf", "FSoftOptions", "FParGen", "FwMBus_Access", "FBootTCP"})
        QVERIFY2(checked.contains(QLatin1String(own)), own);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestMainWindow::updateNoticeLeavesTheButtonsFree_data() {
    // The same language rows; QtTest finds data by the name of the test, so each test needs a data
    // slot of its own.
    everyWindowFits_data();
}

// The newer-version notice shows its whole text, wrapped where it must, and leaves every button
// free: a click on the Information button's left edge opens About, one on the notice the
// download page.
void TestMainWindow::updateNoticeLeavesTheButtonsFree() {
    QFETCH(QString, language);
    TestUtil::ProgramFolder folder;
    TestUtil::useShippedLanguage(folder.path(), language);
    auto w = startIn(folder);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->showUpdateNotice(true);
    // Lets the layout give the notice its place and size before they are read.
    QCoreApplication::processEvents();
    auto *notice = child<QLabel>(w.get(), "LL_Update");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), w->context().lang[TextId::MainNewVersionAvailable]);
    QCOMPARE(w->updateLink(), ProductInfo::downloadPageUrl());
    // heightForWidth() gives the height the wrapped text needs at the present width. Needing 40 px
    // in a label 30 px high would mean a line is cut off.
    QVERIFY2(notice->heightForWidth(notice->width()) <= notice->height(), "the wrapped text is cut off");
    QVERIFY(w->rect().contains(notice->geometry()));
    const QRect noticeArea = notice->geometry();
    // Direct children only: buttons in the dialogs have coordinates of their dialog, and comparing
    // those with the notice would give chance overlaps.
    for (GlyphButton *b : w->findChildren<GlyphButton *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(!noticeArea.intersects(b->geometry()), qPrintable(b->objectName()));
    QVERIFY2(noticeArea.bottom() < inWindow(child<QFrame>(w.get(), "Shape2")).top(),
             "the notice reaches the frame");

    auto *info = button(w.get(), "Btn_Info");
    // Two pixels inside the left edge at half height: for an icon of 50 x 50 that is the offset
    // (2, 25), the part a notice that is too wide would reach first.
    const QPoint leftEdge = info->geometry().topLeft() + QPoint(2, info->height() / 2);
    // childAt() returns the topmost child at the point, so it would name the notice if that lay
    // over the button.
    QCOMPARE(w->childAt(leftEdge), info);
    // Stands before both clicks, as either could open a page. The list is looked at after the
    // first click, which must open none, and again after the second.
    CatchedUrls pages;
    bool aboutShown = false;
    auto *about = child<AboutDialog>(w.get(), "FAbout");
    // whenShown() takes the step for the shown dialog before the step that opens it, so the code
    // reads in the opposite order to what happens: first the click, then the lambda above it.
    TestUtil::whenShown(
        about, [&] { aboutShown = true; },
        [&] { QTest::mouseClick(info, Qt::LeftButton, {}, QPoint(2, info->height() / 2)); });
    QVERIFY(aboutShown);
    QVERIFY(pages.urls().isEmpty());
    QTest::mouseClick(notice, Qt::LeftButton, {}, QPoint(2, 2));
    // Compares the whole list, so a second page opened by the same click would fail as well.
    QCOMPARE(pages.urls(), (QList<QUrl>{QUrl(ProductInfo::downloadPageUrl())}));

    w->showUpdateNotice(false);
    QVERIFY(notice->isHidden());
}

void TestMainWindow::rememberedConfiguration_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("folder exists") << true;
    QTest::newRow("folder gone") << false;
}

// The name in the settings is not enough to open a configuration: its folder must exist too. With
// the folder gone the window starts as if none were open, yet does not forget the name.
void TestMainWindow::rememberedConfiguration() {
    QFETCH(bool, folderExists);
    TestUtil::ProgramFolder folder;
    ProgramSettings stored;
    stored.projectName = QStringLiteral("Plant 1");
    // Both switches are on here, and the timer is expected to run; in the default settings of
    // startUpInEmptyFolder() it does not.
    stored.internetEnabled = stored.updateCheckEnabled = true;
    folder.write("Oxlen.xml", stored.toXml());
    if (folderExists)
        QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant 1")));
    auto w = startIn(folder);
    QVERIFY(child<QTimer>(w.get(), "Timer_Update")->isActive());
    QCOMPARE(w->context().paths.projectDir.isEmpty(), !folderExists);
    QCOMPARE(text(w.get(), "L_Name_Conf"), folderExists ? Opened : NoneOpened);
    QCOMPARE(text(w.get(), "L_Name_Conf_L2"), folderExists ? QStringLiteral("Plant 1") : UseStep1);
    // The files of the configuration must come from its folder under PROJECTS; without a
    // configuration there is no such path to check.
    if (folderExists)
        QCOMPARE(QFileInfo(w->context().paths.parGenFile()).absolutePath(), folder.file("PROJECTS/Plant 1"));
    w->show();
    QVERIFY(w->close());
    // Closing writes the settings again and must keep the name even when its folder was missing,
    // so a folder that is put back is opened at a later start.
    QCOMPARE(ProgramSettings::read(folder.file("Oxlen.xml")).projectName, QStringLiteral("Plant 1"));
}

// Steps 2 to 4 need a current configuration: without one they are unavailable and say why; the
// title names the configuration once there is one.
// Listen... opens wM-Bus Access with the Listen window over it, so that the meters it adds come
// into the grid that OK saves.
void TestMainWindow::listenOpensOverMeterAccess() {
    TestUtil::ProgramFolder folder;
    ProgramSettings stored;
    stored.projectName = QStringLiteral("Plant 1");
    folder.write("Oxlen.xml", stored.toXml());
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant 1")));
    auto w = startIn(folder);
    w->show();
    QStringList closed; // the windows on top, in the order they were closed
    // A repeating timer, since two dialogs have to be closed one after the other; closeNextModal()
    // handles only one. Its ticks arrive in the event loops of the dialogs, while the click below
    // is still waiting.
    QTimer watcher;
    const QDeadlineTimer giveUp(30000); // then whatever is on top goes, and the test fails
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Null when no modal window is up yet or the one on top is no dialog; the tick then does
        // nothing and the next one looks again.
        auto *top = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // wM-Bus Access is closed once the Listen window over it has been.
        if (!top ||
            (top->objectName() != QLatin1String("FListen") && closed.isEmpty() && !giveUp.hasExpired()))
            return;
        // Traced: while only FwMBus_Access is up, `closed` is empty and the tick waits; once
        // FListen is on top it is noted and rejected; at a later tick FwMBus_Access is on top
        // again and, with `closed` filled, goes too.
        closed << top->objectName();
        top->reject();
    });
    watcher.start(10);
    // Returns only when both dialogs are closed, so the watcher has to be running before it.
    button(w.get(), "Btn_Listen")->click();
    watcher.stop();
    // The order is the proof: Listen lay over wM-Bus Access. If Listen never came, the time limit
    // would close the other one alone and the list would differ.
    QCOMPARE(closed, (QStringList{QStringLiteral("FListen"), QStringLiteral("FwMBus_Access")}));
}

void TestMainWindow::stepsNeedAConfiguration_data() {
    QTest::addColumn<bool>("current");
    QTest::newRow("none current") << false;
    QTest::newRow("remembered one") << true;
}

void TestMainWindow::stepsNeedAConfiguration() {
    QFETCH(bool, current);
    TestUtil::ProgramFolder folder;
    // Both the remembered name and the folder are needed for the window to start with a current
    // configuration.
    if (current) {
        ProgramSettings stored;
        stored.projectName = QStringLiteral("Plant 1");
        folder.write("Oxlen.xml", stored.toXml());
        QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant 1")));
    }
    auto w = startIn(folder);
    MessageRecorder boxes;
    const QString caption = ProductInfo::WebDomain + " - Configurator TalvenCfg - wM-Bus / Ethernet ";
    // The caption already ends in a blank, so the name is joined with "- " to give " - Plant 1" at
    // the end.
    QCOMPARE(w->windowTitle(), current ? caption + "- Plant 1" : caption);
    for (const char *name :
         {"Btn_Prm_Gen", "Btn_wMBus_Access", "Btn_Listen", "Btn_CreateBin", "Btn_Report"}) {
        // With a configuration the tool tip must be empty again, not merely different.
        GlyphButton *step = button(w.get(), name);
        QCOMPARE(step->isEnabled(), current);
        QCOMPARE(step->toolTip(), current ? QString() : UseStep1);
    }
    for (const char *name : {"Btn_New", "Btn_Open", "Btn_Info", "Btn_Opz", "Btn_Close"})
        QVERIFY2(button(w.get(), name)->isEnabled(), name);
    // Pressing the unavailable button must have no effect at all: no message box, and nothing made
    // under PROJECTS.
    if (!current) {
        button(w.get(), "Btn_Prm_Gen")->click();
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(QDir(folder.file("PROJECTS")).isEmpty());
    }
}

// Enter presses the button that has the focus, as in the dialogs.
void TestMainWindow::enterPressesTheFocusedButton() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    w->show();
    // Keyboard focus works only in the active window, so the window is made active and waited for
    // before setFocus() can count.
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    for (const auto &[name, opened] :
         {std::pair{"Btn_Info", "FAbout"}, std::pair{"Btn_New", "FNew_Project"}}) {
        // The main window is active again once the previous dialog has closed.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        GlyphButton *focused = button(w.get(), name);
        focused->setFocus();
        QString shown;
        // Set up before the key is pressed, because keyClick() comes back only after the dialog it
        // opened has been closed.
        closeNextModal(&shown);
        QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(shown, QString::fromLatin1(opened));
    }
}

// Every dialog opens centred on the main window, wherever it was moved (also after a first
// opening elsewhere), as far as the screen allows; a dialog too large for the screen stays inside it.
void TestMainWindow::dialogsOpenOverTheMainWindow() {
    TestUtil::ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant")));
    // Saved settings, so that Update Device gets its bank.bin and opens.
    folder.write("PROJECTS/Plant/ParGen.xml", "<Par_Gen/>");
    auto w = startIn(folder);
    // The folder is opened through the context rather than by the Open dialog;
    // showActiveConfiguration() then makes the step buttons available, which the loop below
    // clicks.
    w->context().paths.setProject("Plant");
    w->showActiveConfiguration();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect screen = w->screen()->availableGeometry();
    MessageRecorder boxes(false);
    // Away from the screen's centre, so that centring on the screen would show: bottom left, then
    // top right.
    for (const bool left : {true, false}) {
        const QSize frame = w->frameGeometry().size();
        // QRect::bottom() and right() are the last pixel inside, hence the + 1. On a screen with
        // rows 0 to 1079 a frame 600 px high goes to 1079 + 1 - 600 = 480 and ends exactly at the
        // lower edge.
        const QPoint corner = left ? QPoint(screen.left(), screen.bottom() + 1 - frame.height())
                                   : QPoint(screen.right() + 1 - frame.width(), screen.top());
        w->move(corner);
        // A window manager may carry out the move later, so the position is polled; the centre
        // below is read only once it has arrived.
        QTRY_COMPARE(w->frameGeometry().topLeft(), corner);
        const QPoint centre = w->frameGeometry().center();
        for (const auto &[buttonName, dialogName] :
             {std::pair{"Btn_New", "FNew_Project"}, std::pair{"Btn_Open", "FOpenConf"},
              std::pair{"Btn_Opz", "FSoftOptions"}, std::pair{"Btn_Info", "FAbout"},
              std::pair{"Btn_Prm_Gen", "FParGen"}, std::pair{"Btn_wMBus_Access", "FwMBus_Access"},
              std::pair{"Btn_CreateBin", "FBootTCP"}}) {
            const QString where = QStringLiteral("%1, %2").arg(dialogName, left ? "left" : "right");
            auto *dialog = child<QDialog>(w.get(), dialogName);
            // Default-constructed and so invalid: if the dialog never appears, the isValid() check
            // fails instead of comparing an old rectangle.
            QRect shown;
            TestUtil::whenShown(
                dialog,
                [&] {
                    // Read while the dialog is still open, frame included, as the main window's
                    // centre is also that of its frame.
                    shown = dialog->frameGeometry();
                    dialog->reject();
                },
                [&] { button(w.get(), buttonName)->click(); });
            QVERIFY2(shown.isValid(), qPrintable(where));
            // Only a dialog larger than the screen in one direction may reach beyond it.
            QVERIFY2(screen.contains(shown) || shown.width() > screen.width() ||
                         shown.height() > screen.height(),
                     qPrintable(where));
            // Centred where the screen leaves room for it.
            const auto centred = [](int dialogCentre, int windowCentre, int size, int first, int last) {
                // The range in which a centre can lie with the dialog fully on the screen. With
                // columns 0 to 1919 and a size of 400 it is 200 to 1720: for a window centred at
                // 100 the dialog is expected at 200, pushed just inside.
                const int least = first + size / 2, most = last + 1 - (size - size / 2);
                // The size test must stay first: for a dialog larger than the screen `least`
                // exceeds `most`, and std::clamp() is undefined then. The one pixel allows for the
                // rounding of centres.
                return size > last - first + 1 ||
                       qAbs(dialogCentre - std::clamp(windowCentre, least, most)) <= 1;
            };
            QVERIFY2(centred(shown.center().x(), centre.x(), shown.width(), screen.left(), screen.right()),
                     qPrintable(where));
            QVERIFY2(centred(shown.center().y(), centre.y(), shown.height(), screen.top(), screen.bottom()),
                     qPrintable(where));
        }
    }
}

void TestMainWindow::newConfigurationRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << ""
                           << "Error! Name Project is not valid";
    // The folder made by the test is "Plant", so the names clash without regard to case, also on
    // file systems that would keep the two apart.
    QTest::newRow("exists in other case")
        << "PLANT"
        << "Error! Name project is not valid because directory already exists";
    QTest::newRow("asterisk") << "A*"
                              << "Error! The configuration name is not valid: \"*\" is not allowed";
    // Taken as a path, this name would make a folder beside PROJECTS; the test also checks that no
    // A1 appears there.
    QTest::newRow("leaves PROJECTS") << "../A1"
                                     << "Error! The configuration name is not valid: \"/\" is not allowed";
}

// A refused name must leave everything as it was: one message, the dialog still open with the
// typed text for correction, no configuration opened and no folder made.
void TestMainWindow::newConfigurationRefused() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    TestUtil::ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/Plant")));
    auto w = startIn(folder);
    MessageRecorder boxes;
    bool stayedOpen = false;
    QString textAfter;
    NewConfigurationDialog *dialog = newDialog(*w);
    auto *edit = child<QLineEdit>(dialog, "E_New_Proj");
    TestUtil::whenShown(
        dialog,
        [&] {
            QTest::keyClicks(edit, name);
            button(dialog, "Btn_OK")->click();
            // Noted right after the click, while the dialog is being shown; after whenShown() it
            // would no longer tell whether OK had closed it.
            stayedOpen = dialog->isVisible();
            textAfter = edit->text();
        },
        [&] { button(w.get(), "Btn_New")->click(); });
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.last(Kind::Error), error);
    QVERIFY(stayedOpen);
    QCOMPARE(textAfter, name);
    QVERIFY(w->context().paths.projectDir.isEmpty());
    QCOMPARE(text(w.get(), "L_Name_Conf"), NoneOpened);
    // Lists files as well as folders, so anything left behind by the attempt is found, not just a
    // new configuration.
    QCOMPARE(QDir(folder.file("PROJECTS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Plant"});
    QVERIFY(!QFileInfo::exists(folder.file("A1")));
}

void TestMainWindow::newConfigurationCreated_data() {
    QTest::addColumn<bool>("byEnterKey");
    QTest::newRow("OK button") << false;
    QTest::newRow("Enter in the edit") << true;
}

// Creating makes the folder with its bin subfolder, opens the configuration and remembers its
// name, and does the same whether OK or Enter confirms it.
void TestMainWindow::newConfigurationCreated() {
    QFETCH(bool, byEnterKey);
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    MessageRecorder boxes;
    // A value the edit does not have, so a dialog that never appears cannot pass for one with an
    // emptied edit.
    QString shownText = "not shown";
    NewConfigurationDialog *dialog = newDialog(*w);
    auto *edit = child<QLineEdit>(dialog, "E_New_Proj");
    TestUtil::whenShown(
        dialog,
        [&] {
            // Must be read before the typing starts, since it checks what the dialog shows when it
            // comes up.
            shownText = edit->text();
            QTest::keyClicks(edit, "A1");
            if (byEnterKey)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                button(dialog, "Btn_OK")->click();
        },
        [&] {
            // Gives the edit something to clear; without it an edit that was empty anyway would
            // pass.
            edit->setText("left from before");
            button(w.get(), "Btn_New")->click();
        });
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(shownText, QString()); // emptied on showing
    QVERIFY(QFileInfo(folder.file("PROJECTS/A1/bin")).isDir());
    QCOMPARE(text(w.get(), "L_Name_Conf"), Opened);
    QCOMPARE(text(w.get(), "L_Name_Conf_L2"), QStringLiteral("A1"));
    // The name is held in two places, the settings for the next start and the paths for this
    // session; both must have changed.
    QCOMPARE(w->context().settings.projectName, QStringLiteral("A1"));
    QCOMPARE(QFileInfo(w->context().paths.accessFile()).absolutePath(), folder.file("PROJECTS/A1"));
    // Set Communication is allowed now.
    QString opened;
    closeNextModal(&opened);
    button(w.get(), "Btn_Prm_Gen")->click();
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(opened, QStringLiteral("FParGen"));
}

void TestMainWindow::openListsAndPreselects_data() {
    // `current` is set before the dialog opens, `selected` is the name it proposes, and `opened`
    // is the configuration after OK or Cancel.
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("opened");
    // The match ignores case, and after OK the name has the spelling of the folder: "a1" becomes
    // "A1".
    QTest::newRow("current in other case") << "a1" << true << "A1"
                                           << "A1";
    QTest::newRow("none current: first") << "" << true << "A1"
                                         << "A1";
    QTest::newRow("current not listed: first") << "zz" << true << "A1"
                                               << "A1";
    // Cancel must leave the preselected name current, not fall back to the first of the list.
    QTest::newRow("cancel keeps current") << "b2" << false << "b2"
                                          << "b2";
}

void TestMainWindow::openListsAndPreselects() {
    QFETCH(QString, current);
    QFETCH(bool, ok);
    QFETCH(QString, selected);
    QFETCH(QString, opened);
    TestUtil::ProgramFolder folder;
    // Made in an order other than that of the expected list, which is sorted. The folder with the
    // leading dot must not be listed.
    for (const char *dir : {"b2", "A1", ".hidden", "c3"})
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("PROJECTS/") + dir)));
    // A plain file among the configurations, which must be left out as well.
    folder.write("PROJECTS/notes.txt", "x");
    auto w = startIn(folder);
    // Sets the paths but not the remembered name, so the settings checked after OK can only have
    // come from the dialog.
    w->context().paths.setProject(current);
    OpenConfigurationDialog *dialog = openDialog(*w);
    auto *list = child<QListWidget>(dialog, "ListBox1");
    QStringList listed;
    QString chosen;
    TestUtil::whenShown(
        dialog,
        [&] {
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            chosen = dialog->selectedName();
            QCOMPARE(list->currentItem()->text(), chosen);
            button(dialog, ok ? "Btn_OK" : "Btn_Cancel")->click();
        },
        [&] { button(w.get(), "Btn_Open")->click(); });
    QCOMPARE(listed, (QStringList{"A1", "b2", "c3"}));
    QCOMPARE(chosen, selected);
    QCOMPARE(w->context().paths.projectName(), opened);
    if (ok) {
        QCOMPARE(w->context().settings.projectName, opened);
        QCOMPARE(text(w.get(), "L_Name_Conf"), Opened);
        QCOMPARE(text(w.get(), "L_Name_Conf_L2"), opened);
    }

    // Clicking another item chooses it.
    TestUtil::whenShown(
        dialog,
        [&] {
            // The rows are A1, b2, c3, so index 2 is c3. visualItemRect() is in coordinates of the
            // viewport, which is why the click goes there and not to the list itself.
            const QRect c3 = list->visualItemRect(list->item(2));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, c3.center());
            button(dialog, "Btn_OK")->click();
        },
        [&] { button(w.get(), "Btn_Open")->click(); });
    QCOMPARE(w->context().paths.projectName(), QStringLiteral("c3"));
}

void TestMainWindow::openEmptyList() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    OpenConfigurationDialog *dialog = openDialog(*w);
    // Not a possible count, so a dialog that never opened is told apart from an empty list.
    int rows = -1;
    TestUtil::whenShown(
        dialog,
        [&] {
            rows = child<QListWidget>(dialog, "ListBox1")->count();
            button(dialog, "Btn_OK")->click();
        },
        [&] { button(w.get(), "Btn_Open")->click(); });
    QCOMPARE(rows, 0);
    // OK with nothing to choose from opens nothing: neither paths nor settings get a name.
    QVERIFY(w->context().paths.projectDir.isEmpty());
    QVERIFY(w->context().settings.projectName.isEmpty());
    QCOMPARE(text(w.get(), "L_Name_Conf"), NoneOpened);
    QCOMPARE(text(w.get(), "L_Name_Conf_L2"), UseStep1);

    // An empty list keeps the name chosen at an earlier showing.
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/Gone")));
    TestUtil::whenShown(
        dialog, [&] { button(dialog, "Btn_OK")->click(); }, [&] { button(w.get(), "Btn_Open")->click(); });
    // Gone was the only configuration, so from here on the list is empty again while the dialog
    // has been confirmed once before.
    QVERIFY(QDir(folder.file("PROJECTS/Gone")).removeRecursively());
    TestUtil::whenShown(
        dialog, [&] { button(dialog, "Btn_OK")->click(); }, [&] { button(w.get(), "Btn_Open")->click(); });
    QCOMPARE(w->context().paths.projectName(), QStringLiteral("Gone"));
    QCOMPARE(text(w.get(), "L_Name_Conf_L2"), QStringLiteral("Gone"));
}

// Open Configuration can be resized: the list stretches with it, the buttons stay at the bottom
// right; it cannot become smaller than its English size.
void TestMainWindow::openConfigurationResizes() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    OpenConfigurationDialog *dialog = openDialog(*w);
    // Shown without exec(), so the test keeps control and can resize the dialog step by step.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Wine's fonts are not the ones the sizes are measured with: there it is at least that size.
    if (TestUtil::underWine())
        QVERIFY2(dialog->width() >= 377 && dialog->height() >= 351,
                 qPrintable(QString::number(dialog->width())));
    else
        QCOMPARE(dialog->size(), QSize(377, 351));
    QVERIFY(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto *list = child<QListWidget>(dialog, "ListBox1");
    auto *cancel = button(dialog, "Btn_Cancel");
    const QSize listBefore = list->size();
    // The distance from the button's lower right corner to that of the dialog. With the dialog 377
    // px wide and the button's right edge at 364 it is 13, and it must still be 13 when both have
    // moved by 100.
    auto cancelFromCorner = [&] {
        return QPoint(dialog->width(), dialog->height()) - inWindow(cancel).bottomRight();
    };
    const QPoint cornerBefore = cancelFromCorner();
    QVERIFY(cornerBefore.x() <= 16 && cornerBefore.y() <= 16);
    // The two amounts differ, so a mix-up of width and height would show. The list has to take up
    // the whole growth in both directions.
    dialog->resize(dialog->size() + QSize(100, 80));
    QCoreApplication::processEvents();
    QCOMPARE(list->size(), listBefore + QSize(100, 80));
    QCOMPARE(cancelFromCorner(), cornerBefore);
    QVERIFY(dialog->minimumWidth() >= 377 && dialog->minimumHeight() >= 351);
    dialog->hide();
}

void TestMainWindow::updateDevice_data() {
    QTest::addColumn<bool>("binFolder");
    QTest::addColumn<QByteArray>("access");
    QTest::newRow("bin folder there") << true << QByteArray();
    // Removed since the configuration was made: made again for bank.bin.
    QTest::newRow("bin folder missing") << false << QByteArray();
    // The image build passes a switched-off row over; so do the checks before it.
    QTest::newRow("switched-off row without values")
        << true << QByteArray("<COBID><row Enable=\"N\"/></COBID>");
}

void TestMainWindow::updateDevice() {
    QFETCH(bool, binFolder);
    QFETCH(QByteArray, access);
    TestUtil::ProgramFolder folder;
    // With only A1 made, the bin subfolder is missing and the build has to create it.
    QVERIFY(QDir().mkpath(folder.file(binFolder ? "PROJECTS/A1/bin" : "PROJECTS/A1")));
    // An empty root element is enough to count as saved settings; without the file the step is
    // refused, as updateDeviceErrors() checks.
    folder.write("PROJECTS/A1/ParGen.xml", "<Par_Gen/>");
    if (!access.isEmpty())
        folder.write("PROJECTS/A1/wMBus_Access.xml", access);
    auto w = startIn(folder);
    w->context().paths.setProject("A1");
    w->showActiveConfiguration();
    MessageRecorder boxes;
    QString opened;
    // Set up first, since the click returns only after the dialog that follows the build has been
    // closed.
    closeNextModal(&opened);
    button(w.get(), "Btn_CreateBin")->click();
    QVERIFY(boxes.last(Kind::Error).isEmpty());
    // The image has the same size in all rows. QFileInfo gives 0 for a file that does not exist,
    // so this also checks that it was written.
    QCOMPARE(QFileInfo(folder.file("PROJECTS/A1/bin/bank.bin")).size(), 3072);
    // The Update Device dialog follows.
    QCOMPARE(opened, QStringLiteral("FBootTCP"));
}

// Each row stops the step for another reason: a file that cannot be read, one that cannot be
// written, settings that are absent, or values that the step they belong to would refuse.
void TestMainWindow::updateDeviceErrors_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<bool>("binIsFile");
    QTest::addColumn<QString>("errorHas");
    QTest::newRow("configuration file not well-formed")
        << QByteArray("<ParGen><broken") << QByteArray() << false << "ParGen.xml";
    QTest::newRow("bank.bin cannot be written") << QByteArray("<Par_Gen/>") << QByteArray() << true << "";
    // A fresh configuration: Set Communication's defaults are not what the image would get.
    QTest::newRow("settings never saved")
        << QByteArray() << QByteArray() << false
        << "Step 2: Set Communication has not been saved for this configuration";
    // The check names the file and sends the user back to Step 2: port 0 is one of the values the
    // message rules out.
    QTest::newRow("settings refused by Set Communication")
        << QByteArray("<Par_Gen><Ethernet_PORT>0</Ethernet_PORT></Par_Gen>") << QByteArray() << false
        << "ParGen.xml: Error Ethernet!! Port must be different to 0 or 10000 and between 1 and 65535\n\n"
           "Go back to Step 2: Set Communication.";
    // The version is given in decimal: 256 is 0x100, one more than the greatest value allowed,
    // 0xFF. The message counts rows from 1, so the first one is "row 1".
    QTest::newRow("meter refused by wM-Bus Access")
        << QByteArray("<Par_Gen/>")
        << QByteArray("<COBID><row ManufacturerID=\"1\" Address=\"1\" Version=\"256\" DeviceType=\"1\""
                      " Key1=\"\" Key2=\"\" Key3=\"\" Key4=\"\" Key5=\"\" Key6=\"\" Key7=\"\" Key8=\"\""
                      " Key9=\"\" Key10=\"\" Key11=\"\" Key12=\"\" Key13=\"\" Key14=\"\" Key15=\"\""
                      " Key16=\"\" KeyEnable=\"N\" Mnemonic=\"\"/></COBID>")
        << false
        << "Error row 1!! Version must be between 0x00 and 0xFF\n\nGo back to Step 3: wM-Bus Access.";
}

void TestMainWindow::updateDeviceErrors() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    QFETCH(bool, binIsFile);
    QFETCH(QString, errorHas);
    TestUtil::ProgramFolder folder;
    QVERIFY(QDir().mkpath(folder.file("PROJECTS/A1")));
    // No file is written for an empty value, which is how the row for settings never saved comes
    // about.
    if (!parGen.isEmpty())
        folder.write("PROJECTS/A1/ParGen.xml", parGen);
    if (!access.isEmpty())
        folder.write("PROJECTS/A1/wMBus_Access.xml", access);
    // A file with the folder's name keeps the folder from being made, so there is no place for
    // bank.bin.
    if (binIsFile)
        folder.write("PROJECTS/A1/bin", "a file where the folder belongs");
    auto w = startIn(folder);
    w->context().paths.setProject("A1");
    w->showActiveConfiguration();
    MessageRecorder boxes;
    button(w.get(), "Btn_CreateBin")->click();
    // Exactly one message: the failure must not be reported again by a later stage of the same
    // click.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
    QVERIFY(!boxes.boxes[0].text.isEmpty());
    QVERIFY2(boxes.boxes[0].text.contains(errorHas), qPrintable(boxes.boxes[0].text));
    // A refused build must leave no image behind that could be taken for a finished one.
    QVERIFY(!QFileInfo::exists(folder.file("PROJECTS/A1/bin/bank.bin")));
    // Refused before the dialog: nothing can be sent.
    QVERIFY(!w->findChild<QDialog *>(QStringLiteral("FBootTCP"))->isVisible());
}

void TestMainWindow::changeLanguage() {
    TestUtil::ProgramFolder folder;
    // The five strings are spread over the main window and two dialogs, so each place that has to
    // change is covered by one of them.
    folder.write("LANGUAGE/Test.lng", "STR0 = Anfang\nSTR9 = Keine\nSTR15 = Neu\nSTR25 = Neue Konfiguration\n"
                                      "STR35 = Liste\n");
    auto w = startIn(folder);
    // The order matters: load() finds the file by the name in the settings and fills the table,
    // and only then can retranslateAll() put the new texts into the controls.
    w->context().settings.language = "Test";
    LanguageFile::load(w->context().lang, w->context().settings, w->context().paths);
    w->retranslateAll();
    QCOMPARE(text(w.get(), "L_Begin"), QStringLiteral("Anfang"));
    QCOMPARE(button(w.get(), "Btn_New")->text(), QStringLiteral("Neu"));
    QCOMPARE(newDialog(*w)->windowTitle(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(text(openDialog(*w), "Label1"), QStringLiteral("Liste"));
    // The Active Configuration frame ("Start" box) changes at once too.
    QCOMPARE(text(w.get(), "L_Name_Conf"), QStringLiteral("Keine"));
}

// The program's start makes the dialogs once the first frame is painted, or at the first click
// that needs one: each then shows the texts of the language table as it is then, as the dialogs
// made with the window do after a change of language.
void TestMainWindow::dialogsMadeAfterTheFirstFrame() {
    TestUtil::ProgramFolder folder;
    folder.write("LANGUAGE/Test.lng", "STR0 = Anfang\nSTR25 = Neue Konfiguration\nSTR35 = Liste\n");
    // The window is a temporary and is gone after this statement. What stays is the number of
    // dialogs a window made in the usual way has, as the measure for the two windows below.
    const qsizetype dialogs = startIn(folder)->findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size();
    QVERIFY(dialogs >= 7); // About, New, Open, Options, Set Communication, wM-Bus Access, Update Device

    MainWindow w(folder.path(), nullptr, {}, MainWindow::DialogCreation::AfterFirstFrame);
    // Searched at any depth: not a single dialog may exist yet.
    QCOMPARE(w.findChildren<QDialog *>().size(), 0);
    // A change of language before they are made: they take the new texts when they are.
    w.context().settings.language = "Test";
    LanguageFile::load(w.context().lang, w.context().settings, w.context().paths);
    w.retranslateAll();
    QCOMPARE(text(&w, "L_Begin"), QStringLiteral("Anfang"));
    // Changing the texts must not make the dialogs as a side effect.
    QCOMPARE(w.findChildren<QDialog *>().size(), 0);
    w.show();
    // They come some time after show(), from the event loop, so the count is polled, for 30
    // seconds at most.
    QTRY_COMPARE_WITH_TIMEOUT(w.findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size(), dialogs, 30000);
    QCOMPARE(newDialog(w)->windowTitle(), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(text(openDialog(w), "Label1"), QStringLiteral("Liste"));

    // A click before the first frame makes them at once.
    MainWindow notShown(folder.path(), nullptr, {}, MainWindow::DialogCreation::AfterFirstFrame);
    QString title;
    QTimer closer;
    // The About box, made by the click, is closed from its own event loop.
    connect(&closer, &QTimer::timeout, &notShown, [&] {
        // Looked up at each tick, because the dialog does not exist when the timer is started. It
        // is closed only once it is visible.
        if (auto *about = notShown.findChild<AboutDialog *>(QStringLiteral("FAbout"));
            about && about->isVisible()) {
            title = about->windowTitle();
            about->done(QDialog::Rejected);
        }
    });
    closer.start(10);
    button(&notShown, "Btn_Info")->click();
    closer.stop();
    QCOMPARE(title, QStringLiteral("About..."));
    // The one click makes the full set of dialogs, not About alone.
    QCOMPARE(notShown.findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size(), dialogs);
}

void TestMainWindow::aboutAndHomePage() {
    TALVEN_SKIP_UNDER_WINE("its fonts are not the ones the window sizes are measured with");
    TestUtil::ProgramFolder folder;
    folder.write("LANGUAGE/Test.lng", "STR0 = Anfang\n");
    // The remembered language is loaded at the start. Its file holds a single string, so the texts
    // of About stay English, which the list of expected texts relies on.
    folder.write("Oxlen.xml",
                 "<Conf_Settings><lastlang><language>Test</language></lastlang></Conf_Settings>");
    auto w = startIn(folder);
    QCOMPARE(text(w.get(), "L_Begin"), QStringLiteral("Anfang"));
    auto *about = child<AboutDialog>(w.get(), "FAbout");
    QStringList shown;
    QStringList problems;
    QList<QUrl> fromAbout;
    {
        // The pages are copied out before the block ends, as the list goes with this object; from
        // then on http pages are no longer caught.
        CatchedUrls pages;
        TestUtil::whenShown(
            about,
            [&] {
                shown = QStringList{about->windowTitle()};
                for (const char *label : {"L_Software", "L_Desc", "L_Code", "L_Version", "L_Doc"})
                    shown << text(about, label);
                QCOMPARE(about->size(), QSize(406, 148));
                problems = TestUtil::layoutProblems(about);
                QTest::mouseClick(child<QLabel>(about, "L_Web"), Qt::LeftButton);
                QTest::mouseClick(child<QLabel>(about, "Image_Logo"), Qt::LeftButton);
                // Comes last in the lambda: it closes the dialog whose texts, size and links have
                // just been checked.
                button(about, "Btn_OK")->click();
            },
            [&] { button(w.get(), "Btn_Info")->click(); });
        QTest::mouseClick(child<QLabel>(w.get(), "L_Norvane"), Qt::LeftButton);
        fromAbout = pages.urls();
    }
    QCOMPARE(shown, (QStringList{"About...", "Software Oxlen ", "wM-Bus / Ethernet - Converter", "TalvenCfg",
                                 TALVEN_VERSION, "TalvenDoc"}));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    const QUrl home("http://" + ProductInfo::WebDomain + "/HOME/default.asp?frompg=TalvenCfg");
    // Three clicks, three times the same page: the web label and the logo in About, then the
    // maker's label in the main window.
    QCOMPARE(fromAbout, (QList<QUrl>{home, home, home}));
}

// A failing save must not trap the user: the window closes all the same, after a single error.
void TestMainWindow::closeWhenSettingsCannotBeSaved() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    // A folder with content under the file's name can be neither written nor simply replaced. It
    // is made after the start, so reading the settings is not disturbed.
    QVERIFY(QDir().mkpath(folder.file("Oxlen.xml/blocked")));
    w->show();
    MessageRecorder boxes;
    button(w.get(), "Btn_Close")->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
}

// Oxlen.xml cannot be written (a folder stands in its place; this stops root too): the first
// remembered change says so, later ones and the closing do not say it again.
void TestMainWindow::settingsThatCannotBeSavedAreSaidOnce() {
    TestUtil::ProgramFolder folder;
    auto w = startIn(folder);
    // Made after the start here too, so that only saving fails and the count of messages is not
    // raised by the reading.
    QVERIFY(QDir().mkpath(folder.file("Oxlen.xml/blocked")));
    w->show();
    MessageRecorder boxes;
    // Each new configuration is a change to be remembered, so the save is tried twice before the
    // window is closed.
    for (const QString &name : {QStringLiteral("Plant 1"), QStringLiteral("Plant 2")}) {
        NewConfigurationDialog *dialog = newDialog(*w);
        TestUtil::whenShown(
            dialog,
            [&] {
                QTest::keyClicks(child<QLineEdit>(dialog, "E_New_Proj"), name);
                button(dialog, "Btn_OK")->click();
            },
            [&] { button(w.get(), "Btn_New")->click(); });
        // The name applies for this session although it could not be written.
        QCOMPARE(w->context().settings.projectName, name);
    }
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY2(boxes.last().startsWith(QStringLiteral("The program settings could not be saved")),
             qPrintable(boxes.last()));
    button(w.get(), "Btn_Close")->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(boxes.boxes.size(), 1);
}

void TestMainWindow::unwritableDataFolderIsNamed() {
    // A data folder that cannot be made (a file stands in its place; this stops root too): said
    // once after the window appears, named again by New Configuration, not again at close.
    TestUtil::ProgramFolder folder;
    folder.write("blocked", "not a folder");
    const QString data = QDir::toNativeSeparators(folder.file("blocked"));
    MessageRecorder boxes;
    // The third argument sets the data folder apart from the program folder; here it is the file.
    // The recorder already exists, so a message during the start would be counted too.
    auto w = std::make_unique<MainWindow>(folder.path(), nullptr, folder.file("blocked"));
    w->show();
    // The message comes after show() has returned, so it is waited for.
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
    QVERIFY2(boxes.boxes[0].text.contains(data), qPrintable(boxes.boxes[0].text));
    // Showing the window a second time must not bring the message again; the events are handled so
    // that a late one would have arrived.
    w->hide();
    w->show();
    QCoreApplication::processEvents();
    QCOMPARE(boxes.boxes.size(), 1);

    NewConfigurationDialog *dialog = newDialog(*w);
    TestUtil::whenShown(
        dialog,
        [&] {
            QTest::keyClicks(child<QLineEdit>(dialog, "E_New_Proj"), "Plant");
            button(dialog, "Btn_OK")->click();
            // Ends the dialog, so that the click on Btn_New returns.
            dialog->reject();
        },
        [&] { button(w.get(), "Btn_New")->click(); });
    QCOMPARE(boxes.boxes.size(), 2);
    // The messages show paths with the separators of the platform, so the expected path has to be
    // converted in the same way.
    const QString projects = QDir::toNativeSeparators(folder.file("blocked/PROJECTS"));
    QVERIFY2(boxes.last().contains(projects), qPrintable(boxes.last()));
    QVERIFY(w->context().paths.projectDir.isEmpty());

    button(w.get(), "Btn_Close")->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(boxes.boxes.size(), 2);
    // The file in the way belongs to the user and must be neither replaced nor changed by the
    // attempts.
    QCOMPARE(TestUtil::readFile(folder.file("blocked")), QByteArray("not a folder"));
}

// Oxlen.xml there but not readable as the settings (a pipe, bytes that are no XML, a dangling link,
// a folder): the defaults apply, and the window says so once, naming the file; an absent file is a
// first run and says nothing.
void TestMainWindow::unreadableSettingsAreSaidOnce_data() {
    // `shape` tells what stands at the place of Oxlen.xml, `said` whether the window has to report
    // it.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("said");
    QTest::newRow("absent") << "absent" << false;
    QTest::newRow("pipe") << "pipe" << true;
    QTest::newRow("not XML") << "garbage" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("folder") << "folder" << true;
}

void TestMainWindow::unreadableSettingsAreSaidOnce() {
    QFETCH(QString, shape);
    QFETCH(bool, said);
    TestUtil::ProgramFolder folder;
    const QString oxlen = folder.file("Oxlen.xml");
    if (shape == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        // Nobody writes to this pipe, so an ordinary blocking open for reading would wait for
        // ever: the start has to recognise it without opening it that way, or the test hangs here.
        QCOMPARE(::mkfifo(QFile::encodeName(oxlen).constData(), 0600), 0);
#else
        QSKIP("named pipes in a folder need POSIX");
#endif
    } else if (shape == QLatin1String("garbage")) {
        // Starts as proper settings with a project and breaks off after them. The project must not
        // be taken over, as the defaults are expected as a whole. The escape ends before the "g",
        // which is not a hexadecimal digit.
        folder.write("Oxlen.xml",
                     "<Conf_Settings><lastproject><project>Plant</project></lastproject>\x01garbage");
    } else if (shape == QLatin1String("dangling")) {
        TALVEN_SKIP_ON_WINDOWS("QFile::link makes a shortcut, not a link the file functions follow");
        // The target is never made, so the link is there while its file is not; that must be told
        // apart from an absent Oxlen.xml.
        QVERIFY(QFile::link(folder.file("gone.xml"), oxlen));
    } else if (shape == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(oxlen));
    }
    MessageRecorder boxes;
    auto w = startIn(folder);
    // Holds for every row, the absent file included.
    QCOMPARE(w->context().settings, ProgramSettings());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (!said) {
        // Gives a message that should not come the chance to arrive before the list is found
        // empty.
        QCoreApplication::processEvents();
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
        return;
    }
    QTRY_COMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Kind::Error);
    const LanguageTable &texts = w->context().lang;
    // The second placeholder stands for a reason whose wording is left open, so a control
    // character takes its place as a marker. A text such as "File %1: %2." would become "File
    // <path>: ", the marker, and ".", and the two parts around the marker are compared on their
    // own.
    const QString expected =
        texts[TextId::SettingsUnreadable].arg(QDir::toNativeSeparators(oxlen), QStringLiteral("\x01"));
    QVERIFY2(boxes.boxes[0].text.startsWith(expected.section(u'\x01', 0, 0)),
             qPrintable(boxes.boxes[0].text));
    // section() from field 1 onward is everything after the marker; what the message has between
    // the two parts is not checked.
    QVERIFY2(boxes.boxes[0].text.endsWith(expected.section(u'\x01', 1)), qPrintable(boxes.boxes[0].text));
    // Once: not again when the window is shown again.
    w->hide();
    // The window has been visible before, so a message tied to each showing instead of the first
    // would now come again.
    w->show();
    QCoreApplication::processEvents();
    QCOMPARE(boxes.boxes.size(), 1);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included at the end, where the class is complete.
TALVEN_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
