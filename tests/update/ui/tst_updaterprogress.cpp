#include "tests/support/AnsweringEchoClient.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"

#include "ping/EchoClient.h"
#include "session/AppContext.h"
#include "texts/LanguageTable.h"
#include "update/UpdaterCall.h"
#include "update/ui/StartProgram.h"
#include "update/ui/UpdateDeviceDialog.h"
#include "update/ui/UpdaterProgressWindow.h"
#include "widgets/AccessibleNames.h"
#include "widgets/GlyphButton.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/types.h>

using namespace std::chrono_literals;

// The updater's progress window: the test child's output, then the stand-in updater against the
// device simulator on loopback, through the Update Device dialog.
class TestUpdaterProgress : public QObject {
    Q_OBJECT
private slots:
    void childRun_data();
    void childRun();
    void updaterAgainstSimulator();
    void inputDuringRunDropped();
    void updaterUnusable_data();
    void updaterUnusable();
    void leftRunningOutlivesTheConfigurator();
    void ownWordsInEveryLanguage_data();
    void ownWordsInEveryLanguage();
    void neutralCloseAfterARun();
};

using TestUtil::child;

namespace {

const QString Child = QStringLiteral(TALVEN_TEST_CHILD);

// What the window showed while the program ran.
struct Watch {
    QStringList linesWhileRunning;
    QList<int> barWhileRunning; // each new value of the bar
    explicit Watch(UpdaterProgressWindow *window) {
        QObject::connect(window, &UpdaterProgressWindow::lineShown, [this](const QString &line) {
            if (isWaitingForProgram())
                linesWhileRunning << line;
        });
        QObject::connect(child<QProgressBar>(window, "PB_Progress"), &QProgressBar::valueChanged,
                         [this](int value) {
                             if (isWaitingForProgram())
                                 barWhileRunning << value;
                         });
    }
};

// The Update Device dialog of configuration "P" on its second page, for the device at `address`.
struct DialogFixture {
    TestUtil::ProgramFolder folder;
    AppContext ctx;
    AnsweringEchoClient client;
    std::unique_ptr<UpdateDeviceDialog> dlg;

    DialogFixture() {
        ctx.startUp(folder.path());
        ctx.paths.setProject(QStringLiteral("P"));
        dlg = std::make_unique<UpdateDeviceDialog>(ctx, nullptr);
        dlg->setEchoClient(&client, [this] { return client.now; });
    }
    void toSecondPage(const QString &address) {
        dlg->show();
        const QStringList octets = address.split(u'.');
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(dlg.get(), qPrintable(QStringLiteral("E_IP%1").arg(i + 1)))->setText(octets[i]);
        QSignalSpy pinged(dlg.get(), &UpdateDeviceDialog::pingFinished);
        child<QAbstractButton>(dlg.get(), "Btn_Ping")->click();
        QVERIFY(pinged.size() == 1 || pinged.wait(5000));
        child<QAbstractButton>(dlg.get(), "Btn_Next")->click();
        QVERIFY(child(dlg.get(), "Btn_Update")->isVisible());
    }
    UpdaterProgressWindow *progressWindow() const {
        return dlg->findChild<UpdaterProgressWindow *>(QStringLiteral("FUpdaterProgress"));
    }
};

} // namespace

void TestUpdaterProgress::childRun_data() {
    QTest::addColumn<QStringList>("talk"); // the test child's lines
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("shown"); // the window's text lines
    QTest::addColumn<int>("bar");           // -1: hidden
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("verdict");
    // clang-format off
    QTest::newRow("success with progress")
        << QStringList{"Calling the device", "progress: firmware write 10%", "progress: firmware write 60%",
                       "err:a warning", "progress: firmware read back 100%", "Update finished"}
        << 0 << QStringList{"Calling the device", "a warning", "Update finished"} << 100 << "Reading back the firmware"
        << int(UpdaterVerdict::Success) << "The update has finished successfully.";
    QTest::newRow("failure, no progress, control characters")
        << QStringList{"one", "two \x1b[31mred\x07", "three", "four", "five", "err:update failed: no answer"}
        << 4 << QStringList{"one", "two \\x1B[31mred\\x07", "three", "four", "five", "update failed: no answer"}
        << -1 << ""
        << int(UpdaterVerdict::Failure)
        << "The update failed: the updater ended with code 4.\nThe device did not answer: check its IP address, "
           "the network cable and its power supply, then try again.\n\nIts last lines:\n"
           "two \\x1B[31mred\\x07\nthree\nfour\nfive\nupdate failed: no answer";
    QTest::newRow("look-alike progress is text")
        << QStringList{"progress: 37%", "progress: write 101%"} << 0
        << QStringList{"progress: 37%", "progress: write 101%"} << -1 << ""
        << int(UpdaterVerdict::Success) << "The update has finished successfully.";
    // clang-format on
}

// Lines appear one by one while the program runs, progress lines move the bar instead, and the
// verdict comes with the Close button. The test child writes each line once the window has taken
// the one before, and ends once it has taken the last: every line comes while it runs, in order.
void TestUpdaterProgress::childRun() {
    QFETCH(QStringList, talk);
    QFETCH(int, code);
    QFETCH(QStringList, shown);
    QFETCH(int, bar);
    QFETCH(QString, step);
    QFETCH(int, kind);
    QFETCH(QString, verdict);
    MessageRecorder boxes;
    LanguageTable texts;
    texts.loadDefaults();
    UpdaterProgressWindow window(texts, nullptr);
    Watch watch(&window);
    TestUtil::ProgramFolder scratch;
    const QString gate = scratch.file(QStringLiteral("gate"));
    QObject gateKeeper; // a line taken (shown, or a move of the bar) lets the child write the next
    const auto taken = [&gate] {
        if (isWaitingForProgram())
            TestUtil::appendFile(gate, ".");
    };
    QObject::connect(&window, &UpdaterProgressWindow::lineShown, &gateKeeper, taken);
    QObject::connect(child<QProgressBar>(&window, "PB_Progress"), &QProgressBar::valueChanged, &gateKeeper,
                     taken);
    QSignalSpy verdicts(&window, &UpdaterProgressWindow::verdictShown);
    window.begin(QStringLiteral("Update"), Child, 20s);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
    QVERIFY(!child(&window, "Btn_Close")->isEnabled());
    QVERIFY(!child(&window, "PB_Progress")->isVisible());
    QVERIFY(!child(&window, "L_Verdict")->isVisible());
    QCOMPARE(child<QLabel>(&window, "L_Elapsed")->text(), QStringLiteral("Elapsed: 0 s of at most 20 s"));
    // While it runs, the window says why it cannot be closed.
    QVERIFY(child(&window, "L_Cannot_Stop")->isVisible());
    QCOMPARE(child<QLabel>(&window, "L_Cannot_Stop")->text(),
             QStringLiteral("An update cannot be stopped safely: it ends by itself within 20 s."));
    QCoreApplication::processEvents();
    const QSize sizeWhileRunning = window.size();

    const StartProgramResult r =
        startProgram(&window, Child, QStringList{"gated", gate, QString::number(code)} + talk,
                     ProgramOutput::Receiver, 20s, &window);
    TestUtil::appendFile(gate, QByteArray(talk.size(), '.')); // lets a child still waiting end
    QVERIFY(r.finished);
    window.end(r);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(watch.linesWhileRunning, shown);
    QCOMPARE(child<QPlainTextEdit>(&window, "M_Output")->toPlainText(), shown.join(u'\n'));
    QCOMPARE(child(&window, "PB_Progress")->isVisible(), bar >= 0);
    if (bar >= 0) {
        QCOMPARE(child<QProgressBar>(&window, "PB_Progress")->value(), bar);
        QCOMPARE(child<QLabel>(&window, "L_Step")->text(), step);
        QVERIFY2(watch.barWhileRunning.size() >= 2, "the bar moves while the program runs");
    }
    QCOMPARE(verdicts.size(), 1);
    QCOMPARE(int(window.verdictKind()), kind);
    auto *verdictLabel = child<QLabel>(&window, "L_Verdict");
    QVERIFY(verdictLabel->isVisible());
    QVERIFY(!child(&window, "L_Cannot_Stop")->isVisible());
    QCOMPARE(verdictLabel->text(), verdict);
    // The verdict takes the note's place: the window keeps its size.
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), sizeWhileRunning);
    QCOMPARE(verdictLabel->palette().color(QPalette::WindowText),
             kind == UpdaterVerdict::Success ? QColor(0, 128, 0) : QColor(255, 0, 0));
    QCoreApplication::processEvents();
    const QStringList problems = TestUtil::layoutProblems(&window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    auto *close = child<QAbstractButton>(&window, "Btn_Close");
    QVERIFY(close->isEnabled());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window.isVisible());

    // A program past the limit is left running, and the window says so: the child waits for the
    // test's word after its first line, given only after the limit.
    const QString lateGate = scratch.file(QStringLiteral("late gate"));
    window.begin(QStringLiteral("Update"), Child, 5s);
    QVERIFY(child<QPlainTextEdit>(&window, "M_Output")->toPlainText().isEmpty());
    // The next run says again why it cannot be closed, not the last run's verdict.
    QVERIFY(child(&window, "L_Cannot_Stop")->isVisible());
    QVERIFY(!verdictLabel->isVisible());
    QCOMPARE(child<QLabel>(&window, "L_Cannot_Stop")->text(),
             QStringLiteral("An update cannot be stopped safely: it ends by itself within 5 s."));
    const StartProgramResult late =
        startProgram(&window, Child, {"gated", lateGate, "0", "still here", "never shown"},
                     ProgramOutput::Receiver, 5s, &window);
    QVERIFY(!late.finished);
    window.end(late);
    QCOMPARE(child<QPlainTextEdit>(&window, "M_Output")->toPlainText(), QStringLiteral("still here"));
    QCOMPARE(int(window.verdictKind()), int(UpdaterVerdict::StillRunning));
    QCOMPARE(verdictLabel->text(),
             QStringLiteral("The updater has not ended within 5 s; it goes on running."));
    QVERIFY(TestUtil::processRunning(late.pid));
    TestUtil::appendFile(lateGate, "..");
    QTRY_VERIFY_WITH_TIMEOUT(!TestUtil::processRunning(late.pid), 30000);
    QCOMPARE(child<QPlainTextEdit>(&window, "M_Output")->toPlainText(), QStringLiteral("still here"));
}

// The stand-in updater against the simulator: its lines appear while it runs, the bar moves
// through the steps, the verdict shows, and the device holds the files.
void TestUpdaterProgress::updaterAgainstSimulator() {
    DialogFixture f;
    QVERIFY(QFile::copy(QStringLiteral(TALVEN_UPDATER), updaterProgramPath(f.folder.path())));
    QByteArray firmware;
    for (int i = 0; i < 200 * 1024; ++i) // 400 blocks: progress in many steps
        firmware += char((i * 31) >> 3);
    TestUtil::writeFile(f.ctx.paths.firmwareFile(), firmware);
    TestUtil::writeFile(f.ctx.paths.bankBinFile(), TestUtil::validBankBin());

    SimulatorProcess simulator;
    QString error;
    const QString device = f.folder.file(QStringLiteral("device"));
    QVERIFY2(simulator.start(device, {}, &error), qPrintable(error));
    f.toSecondPage(simulator.address());
    MessageRecorder boxes;
    QCoreApplication::processEvents();
    const QSize optionsPageSize = f.dlg->size();

    QSignalSpy finished(f.dlg.get(), &UpdateDeviceDialog::updateFinished);
    auto *execute = child<QAbstractButton>(f.dlg.get(), "Btn_Update");
    UpdaterProgressWindow *window = f.progressWindow();
    QVERIFY(window && !window->isVisible());
    Watch watch(window);
    // Seen at the updater's first line, while it runs.
    bool disabledWhileRunning = false;
    bool lineWhileRunning = false;
    connect(window, &UpdaterProgressWindow::lineShown, f.dlg.get(), [&] {
        if (!isWaitingForProgram() || lineWhileRunning)
            return;
        lineWhileRunning = true;
        disabledWhileRunning = !execute->isEnabled();
    });
    execute->click();

    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    QVERIFY(f.dlg->lastUpdate().finished);
    QCOMPARE(f.dlg->lastUpdate().exitCode, 0);
    QCOMPARE(finished.size(), 1);
    QVERIFY(disabledWhileRunning);
    QVERIFY(execute->isEnabled());
    QVERIFY(window->isVisible());
    QVERIFY2(watch.linesWhileRunning.size() >= 5, qPrintable(watch.linesWhileRunning.join(u'\n')));
    QVERIFY(watch.linesWhileRunning.contains(QStringLiteral("Writing the firmware: block 400 of 400")));
    // The bar moves while the updater runs: many values, and 100% before each new step.
    QVERIFY2(watch.barWhileRunning.size() >= 20, qPrintable(QString::number(watch.barWhileRunning.size())));
    for (int i = 1; i < watch.barWhileRunning.size(); ++i)
        QVERIFY2(watch.barWhileRunning[i] > watch.barWhileRunning[i - 1] ||
                     watch.barWhileRunning[i - 1] == 100,
                 qPrintable(QStringLiteral("at %1").arg(i)));
    const QString text = child<QPlainTextEdit>(window, "M_Output")->toPlainText();
    QVERIFY(!text.contains(QLatin1String("progress:")));
    QVERIFY(text.startsWith(QStringLiteral("Calling the device at %1:2007").arg(simulator.address())));
    QVERIFY(text.endsWith(QLatin1String("Update finished (0 repeated requests).")));
    QCOMPARE(child<QLabel>(window, "L_Step")->text(), QStringLiteral("Reading back the configuration"));
    QCOMPARE(child<QProgressBar>(window, "PB_Progress")->value(), 100);
    QCOMPARE(child<QLabel>(window, "L_Verdict")->text(),
             QStringLiteral("The update has finished successfully."));
    QCOMPARE(TestUtil::readFile(device + QStringLiteral("/simTalven.sim")), firmware);
    QCOMPARE(TestUtil::readFile(device + QStringLiteral("/bank.bin")), TestUtil::validBankBin());

    // A device that does not answer: the verdict gives the code and the updater's last lines.
    simulator.stop();
    QVERIFY2(simulator.start(device, {"--silent"}, &error, simulator.address()), qPrintable(error));
    child<QAbstractButton>(window, "Btn_Close")->click();
    QVERIFY(!window->isVisible());
    // Update Device now offers Back and Close in the update button's place; Back, then Next,
    // leads to the update again.
    QVERIFY(!execute->isVisible());
    child<QAbstractButton>(f.dlg.get(), "Btn_Back")->click();
    child<QAbstractButton>(f.dlg.get(), "Btn_Next")->click();
    QVERIFY(execute->isVisible());
    execute->click();
    QCOMPARE(f.dlg->lastUpdate().exitCode, 4);
    QVERIFY(window->isVisible());
    const QString verdict = child<QLabel>(window, "L_Verdict")->text();
    QVERIFY2(verdict.startsWith(QLatin1String("The update failed: the updater ended with code 4.\n"
                                              "The device did not answer: check its IP address")) &&
                 verdict.contains(QLatin1String("does not answer")),
             qPrintable(verdict));
    QVERIFY(!child(window, "PB_Progress")->isVisible());
    QVERIFY(boxes.boxes.isEmpty());

    // Once the progress window is closed, Update Device offers Back and Close, the window keeping
    // its size; Enter closes, Back returns to the address.
    child<QAbstractButton>(window, "Btn_Close")->click();
    for (const char *name : {"Btn_Back", "Btn_Close"})
        QVERIFY2(child(f.dlg.get(), name)->isVisible(), name);
    QVERIFY(!execute->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(f.dlg->size(), optionsPageSize);
    QTest::keyClick(f.dlg.get(), Qt::Key_Return);
    QVERIFY(!f.dlg->isVisible());
    QCOMPARE(f.dlg->result(), int(QDialog::Accepted));
    f.toSecondPage(simulator.address());
    QVERIFY(child(f.dlg.get(), "Btn_Back")->isVisible()); // the options page has Back before a run too
    QVERIFY(!child(f.dlg.get(), "Btn_Close")->isVisible());
    execute->click();
    child<QAbstractButton>(window, "Btn_Close")->click();
    child<QAbstractButton>(f.dlg.get(), "Btn_Back")->click();
    QVERIFY(child(f.dlg.get(), "Btn_Ping")->isVisible());
    QVERIFY(child(f.dlg.get(), "Btn_Next")->isVisible());
    QVERIFY(!child(f.dlg.get(), "Btn_Close")->isVisible());
}

// Clicks and keys given to Execute while the updater runs are dropped: the run is not repeated
// after it ends, even for input still queued when it ends.
void TestUpdaterProgress::inputDuringRunDropped() {
    DialogFixture f;
    QVERIFY(QFile::copy(QStringLiteral(TALVEN_UPDATER), updaterProgramPath(f.folder.path())));
    TestUtil::writeFile(f.ctx.paths.firmwareFile(), QByteArray(1000, 'f'));
    TestUtil::writeFile(f.ctx.paths.bankBinFile(), TestUtil::validBankBin());
    // A silent device: the updater gives up after its tries, within seconds.
    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(f.folder.file(QStringLiteral("device")), {"--silent"}, &error),
             qPrintable(error));
    f.toSecondPage(simulator.address());
    MessageRecorder boxes;
    auto *execute = child<QAbstractButton>(f.dlg.get(), "Btn_Update");
    int clicks = 0;
    connect(execute, &QAbstractButton::clicked, [&] { ++clicks; });
    QSignalSpy finished(f.dlg.get(), &UpdateDeviceDialog::updateFinished);

    // A click and a Space on Execute, queued as the window system queues them.
    int queued = 0;
    const auto queueInput = [execute, &queued] {
        const QPointF at(execute->rect().center());
        const QPointF global(execute->mapToGlobal(at.toPoint()));
        QCoreApplication::postEvent(execute, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(execute, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(execute,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(execute,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        ++queued;
    };
    // Input during the run: at the updater's first line, which comes seconds before its end.
    bool disabled = false;
    bool inputGiven = false;
    // More input just as the run ends: with the updater's last line.
    connect(f.progressWindow(), &UpdaterProgressWindow::lineShown, [&](const QString &line) {
        if (!inputGiven && isWaitingForProgram()) {
            inputGiven = true;
            disabled = !execute->isEnabled();
            QTest::mouseClick(execute, Qt::LeftButton);
            QTest::mouseClick(f.progressWindow(), Qt::LeftButton);
            queueInput();
        }
        if (line.contains(QLatin1String("update failed")))
            queueInput();
    });
    // Whatever input is still queued is handled before a call queued after it.
    const auto queuedInputHandled = [] {
        bool handled = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
        return QTest::qWaitFor([&handled] { return handled; }, 30000);
    };
    execute->click();
    QCOMPARE(f.dlg->lastUpdate().exitCode, 4);
    QVERIFY(queuedInputHandled());
    QCOMPARE(queued, 2);
    QCOMPARE(f.progressWindow()
                 ->findChild<QPlainTextEdit *>(QStringLiteral("M_Output"))
                 ->toPlainText()
                 .count(QLatin1String("Calling the device")),
             1);
    QVERIFY(disabled);
    QCOMPARE(clicks, 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY(f.progressWindow()->isVisible());
    const QString text = child<QPlainTextEdit>(f.progressWindow(), "M_Output")->toPlainText();
    QCOMPARE(text.count(QLatin1String("Calling the device")), 1);

    // Once the window is closed, the same input reaches Execute: its click starts a run, and the
    // Space queued behind it is dropped during that run.
    child<QAbstractButton>(f.progressWindow(), "Btn_Close")->click();
    queueInput();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
    QVERIFY(queuedInputHandled());
    QCOMPARE(finished.size(), 2);
    QCOMPARE(clicks, 2);
    child<QAbstractButton>(f.progressWindow(), "Btn_Close")->click();
    QVERIFY(boxes.boxes.isEmpty());
}

void TestUpdaterProgress::updaterUnusable_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << QByteArray() << "is missing: there is no file";
#ifdef Q_OS_UNIX // Windows runs what its name says, whatever the file's mode
    QTest::newRow("not executable") << QByteArray("#!/bin/false\n") << "is not executable";
#endif
}

// A missing or unusable updater is named with the folder where it was looked for; nothing runs.
void TestUpdaterProgress::updaterUnusable() {
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    DialogFixture f;
    const QString updater = updaterProgramPath(f.folder.path());
    if (!content.isEmpty())
        TestUtil::writeFile(updater, content);
    f.toSecondPage(QStringLiteral("127.0.0.1"));
    MessageRecorder boxes;
    QSignalSpy finished(f.dlg.get(), &UpdateDeviceDialog::updateFinished);
    child<QAbstractButton>(f.dlg.get(), "Btn_Update")->click();
    QCOMPARE(boxes.boxes.size(), 1);
    const QString text = boxes.last();
    QVERIFY2(
        text.contains(says) && text.contains(QDir::toNativeSeparators(updater)) &&
            text.contains(QStringLiteral("program folder, ") + QDir::toNativeSeparators(f.folder.path())) &&
            !text.contains("execvp"),
        qPrintable(text));
    QCOMPARE(finished.size(), 0);
    QVERIFY(!f.dlg->lastUpdate().started);
    QVERIFY(!f.progressWindow()->isVisible());
}

namespace {
// The configurator's side of a run past the limit, in a process of its own that ends at once after
// the verdict, as a user closing the window would: prints the verdict. The test child writes its
// first six lines while the window shows them, the rest once the test says so (its gate file
// beside the log), after this process has ended.
int configuratorChild(const QString &logFile) {
    LanguageTable texts;
    texts.loadDefaults();
    UpdaterProgressWindow window(texts, nullptr);
    const QString gate = logFile + QStringLiteral(".gate");
    int shown = 0;
    QObject::connect(&window, &UpdaterProgressWindow::lineShown, &window, [&gate, &shown] {
        if (++shown < 6)
            TestUtil::appendFile(gate, ".");
    });
    window.begin(QStringLiteral("Update"), Child, 5s);
    QStringList talk{"gated", gate, "0"};
    for (int i = 1; i <= 12; ++i)
        talk << QStringLiteral("line %1").arg(i);
    talk << "err:last line";
    const StartProgramResult r =
        startProgram(&window, Child, talk, ProgramOutput::Receiver, 5s, &window, logFile);
    window.end(r);
    QTextStream(stdout) << "PID " << r.pid << "\nSHOWN "
                        << child<QPlainTextEdit>(&window, "M_Output")->toPlainText().replace(u'\n', u'|')
                        << "\nVERDICT " << child<QLabel>(&window, "L_Verdict")->text() << Qt::endl;
    return r.finished ? 1 : 0;
}
} // namespace

// A program still running at the limit writes on after the configurator has ended: its output goes
// to the log named in the verdict, and it runs to its end rather than die on a closed pipe.
void TestUpdaterProgress::leftRunningOutlivesTheConfigurator() {
    TestUtil::ProgramFolder folder;
    const QString log = folder.file(QStringLiteral("updater.log"));
    QProcess configurator;
    configurator.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--configurator-child"), log});
    QVERIFY(configurator.waitForFinished(60000));
    const QString said = QString::fromUtf8(configurator.readAllStandardOutput())
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY2(configurator.exitCode() == 0, qPrintable(said + configurator.readAllStandardError()));
    QVERIFY2(said.contains(QStringLiteral("VERDICT The updater has not ended within 5 s; it goes on running. "
                                          "Its further output goes to %1.")
                               .arg(QDir::toNativeSeparators(log))),
             qPrintable(said));
    const auto field = [&said](const QString &name) {
        return said.section(name + u' ', 1).section(u'\n', 0, 0);
    };
    const qint64 pid = field(QStringLiteral("PID")).toLongLong();
    QVERIFY(pid > 0);
    // The program outlives the configurator and, let go now, writes its last line: it was not ended
    // by its output.
    QVERIFY(TestUtil::processRunning(pid));
    TestUtil::appendFile(log + QStringLiteral(".gate"), QByteArray(20, '.'));
    // The lines as Unix ends them (the child's are CR LF on Windows).
    const auto logText = [&log] {
        return QString::fromUtf8(TestUtil::readFile(log))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(u"last line\n"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!TestUtil::processRunning(pid), 30000);
    const QString written = logText();
    const QString headerEnd = QStringLiteral("still running after 5 s; its further output:\n");
    QVERIFY2(written.startsWith(u"--- ") && written.contains(headerEnd), qPrintable(written));
    const qsizetype further = written.indexOf(headerEnd) + headerEnd.size();
    // Every line once: in the window before the limit, in the log after it (on Windows the log has
    // the shown ones too, before the header: the program writes into it from the start).
    const QStringList shown = field(QStringLiteral("SHOWN")).split(u'|');
    QVERIFY2(shown.size() == 6, qPrintable(said));
    for (int i = 1; i <= 12; ++i) {
        const QString line = QStringLiteral("line %1").arg(i) + u'\n';
        QVERIFY2(shown.contains(line.chopped(1)) != written.mid(further).contains(line),
                 qPrintable(line + said + written));
#ifdef Q_OS_WIN
        QVERIFY2(shown.contains(line.chopped(1)) == written.left(further).contains(line),
                 qPrintable(line + said + written));
#endif
    }
#ifdef Q_OS_UNIX
    // The relay makes the log for its owner alone (Windows: the folder's own access rules).
    QCOMPARE(QFileInfo(log).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
#endif
}

void TestUpdaterProgress::ownWordsInEveryLanguage_data() {
    TestUtil::addShippedLanguageRows();
}

// The window's own words are in the user's language: the program by its name, the steps the
// updater names, the label over its output and the verdict. What the updater prints stays as it
// printed it, and so does a step of its own that the configurator does not know.
void TestUpdaterProgress::ownWordsInEveryLanguage() {
    QFETCH(QString, language);
    TestUtil::LanguageFixture f(language);
    const LanguageTable &t = f.ctx.lang;
    const LanguageTable &builtIn = LanguageTable::english();
    UpdaterProgressWindow window(t, nullptr);
    const QString program = updaterProgramPath(f.folder.path());
    window.begin(t[TextId::UpdateCaption], program, 150s);
    auto *programLabel = child<QLabel>(&window, "L_Program");
    QCOMPARE(programLabel->text(), t[TextId::ProgressRunning].arg(QFileInfo(program).fileName()));
    QVERIFY2(!programLabel->text().contains(QDir::toNativeSeparators(f.folder.path())),
             qPrintable(programLabel->text()));
    auto *outputLabel = child<QLabel>(&window, "L_Output");
    QVERIFY(outputLabel->isVisible());
    QCOMPARE(outputLabel->text(), t[TextId::ProgressOutputOfUpdater]);
    QCOMPARE(outputLabel->buddy(), child(&window, "M_Output"));
    QCOMPARE(child(&window, "M_Output")->accessibleName(),
             AccessibleNames::fromLabelText(t[TextId::ProgressOutputOfUpdater]));
    // A translation of its own, not the English words.
    if (language != QLatin1String("English"))
        QVERIFY(t[TextId::ProgressOutputOfUpdater] != builtIn[TextId::ProgressOutputOfUpdater]);

    const struct {
        const char *step;
        TextId text;
    } steps[] = {
        {"firmware write", TextId::ProgressStepFirmwareWrite},
        {"firmware read back", TextId::ProgressStepFirmwareReadBack},
        {"configuration write", TextId::ProgressStepConfigurationWrite},
        {"configuration read back", TextId::ProgressStepConfigurationReadBack},
    };
    auto *step = child<QLabel>(&window, "L_Step");
    int percent = 10;
    for (const auto &[printed, text] : steps) {
        const QString line = QStringLiteral("progress: %1 %2%\n").arg(QLatin1String(printed)).arg(percent);
        window.programOutput(line.toUtf8(), false);
        QVERIFY(step->isVisible());
        QCOMPARE(step->text(), t[text]);
        QVERIFY2(step->text() != QLatin1String(printed), printed);
        if (language != QLatin1String("English"))
            QVERIFY2(t[text] != builtIn[text], qPrintable(t[text]));
        QCOMPARE(child<QProgressBar>(&window, "PB_Progress")->value(), percent);
        percent += 20;
    }
    window.programOutput("progress: flash erase 95%\n", false);
    QCOMPARE(step->text(), QStringLiteral("flash erase"));
    window.programOutput("Sending block 3 of 400\n", false);
    window.programOutput("warning: slow answer\n", true);
    QCOMPARE(child<QPlainTextEdit>(&window, "M_Output")->toPlainText(),
             QStringLiteral("Sending block 3 of 400\nwarning: slow answer"));

    StartProgramResult result;
    result.started = result.finished = true;
    result.exitCode = 0;
    window.end(result);
    QCOMPARE(child<QLabel>(&window, "L_Verdict")->text(), t[TextId::ProgressSuccess]);
    QCOMPARE(child<QAbstractButton>(&window, "Btn_Close")->text(), t[TextId::ProgressClose]);
    // A successful update offers its commissioning report.
    auto *report = child<QAbstractButton>(&window, "Btn_Report");
    QVERIFY(report->isVisible());
    QCOMPARE(report->text(), t[TextId::MainReport]);
    QSignalSpy requested(&window, &UpdaterProgressWindow::reportRequested);
    report->click();
    QCOMPARE(requested.size(), 1);
    QCoreApplication::processEvents();
    const QStringList problems = TestUtil::layoutProblems(&window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// After a run Update Device's Close closes only that window: it carries no quit glyph, which is the
// main window's, the program's end.
void TestUpdaterProgress::neutralCloseAfterARun() {
    DialogFixture f;
    // The test child stands in for the updater: it ends at once, refusing the updater's arguments.
    const QString updater = updaterProgramPath(f.folder.path());
    QVERIFY(QFile::copy(Child, updater));
    QVERIFY(QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    f.toSecondPage(QStringLiteral("127.0.0.1"));
    MessageRecorder boxes;
    QVERIFY(QDir().mkpath(f.ctx.paths.projectDir)); // where the history goes
    QSignalSpy finished(f.dlg.get(), &UpdateDeviceDialog::updateFinished);
    child<QAbstractButton>(f.dlg.get(), "Btn_Update")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QVERIFY(f.dlg->lastUpdate().started);
    // A failed update offers no report, and the history keeps how it ended.
    QVERIFY(!child<QAbstractButton>(f.progressWindow(), "Btn_Report")->isVisible());
    const QByteArray history =
        TestUtil::readFile(QDir(f.ctx.paths.projectDir).filePath(QStringLiteral("history.jsonl")));
    QVERIFY2(history.contains("\"kind\":\"update\"") && history.contains("\"verdict\":\"failure\"") &&
                 history.contains("\"device\":\"127.0.0.1\""),
             history.constData());
    child<QAbstractButton>(f.progressWindow(), "Btn_Close")->click();
    auto *close = child<QAbstractButton>(f.dlg.get(), "Btn_Close");
    QVERIFY(close->isVisible());
    QVERIFY(!close->icon().isNull());
    const QSize size(24, 24);
    const QImage shown = close->icon().pixmap(size).toImage();
    QVERIFY(shown != GlyphButton::glyphIcon(QStringLiteral("close")).pixmap(size).toImage());
    QCOMPARE(shown, GlyphButton::glyphIcon(QStringLiteral("ok")).pixmap(size).toImage());
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--configurator-child") == 0)
        return configuratorChild(QString::fromLocal8Bit(argv[2]));
    TestUpdaterProgress test;
    TestUtil::setBeforeTestAborts(TestUtil::closeModalWindows);
    return TestUtil::exec(test, argc, argv);
}
#include "tst_updaterprogress.moc"
