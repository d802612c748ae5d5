#include "tests/support/gui/Child.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/AnsweringEchoClient.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestUtil.h"

#include "session/AppContext.h"
#include "texts/LanguageTable.h"
#include "update/ui/StartProgram.h"
#include "ping/EchoClient.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdateDeviceDialog.h"
#include "update/ui/UpdaterProgressWindow.h"

#include <QCheckBox>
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
        << 0 << QStringList{"Calling the device", "a warning", "Update finished"} << 100 << "firmware read back"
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
// verdict comes with the Close button.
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

    const StartProgramResult r = startProgram(
        &window, Child, QStringList{"talk", "60", QString::number(code)} + talk, ProgramOutput::Receiver, 20s, &window);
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

    // A program past the limit is left running, and the window says so.
    window.begin(QStringLiteral("Update"), Child, 1s);
    QVERIFY(child<QPlainTextEdit>(&window, "M_Output")->toPlainText().isEmpty());
    // The next run says again why it cannot be closed, not the last run's verdict.
    QVERIFY(child(&window, "L_Cannot_Stop")->isVisible());
    QVERIFY(!verdictLabel->isVisible());
    QCOMPARE(child<QLabel>(&window, "L_Cannot_Stop")->text(),
             QStringLiteral("An update cannot be stopped safely: it ends by itself within 1 s."));
    const StartProgramResult late =
        startProgram(&window, Child, {"talk", "5000", "0", "still here", "never shown"}, ProgramOutput::Receiver, 1s, &window);
    QVERIFY(!late.finished);
    window.end(late);
    QCOMPARE(child<QPlainTextEdit>(&window, "M_Output")->toPlainText(), QStringLiteral("still here"));
    QCOMPARE(int(window.verdictKind()), int(UpdaterVerdict::StillRunning));
    QCOMPARE(verdictLabel->text(),
             QStringLiteral("The updater has not ended within 1 s; it goes on running."));
    QVERIFY(TestUtil::processRunning(late.pid));
    TestUtil::killProcess(late.pid);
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
    bool disabledWhileRunning = false;
    QTimer::singleShot(50, [&] { disabledWhileRunning = isWaitingForProgram() && !execute->isEnabled(); });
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
    QCOMPARE(child<QLabel>(window, "L_Step")->text(), QStringLiteral("configuration read back"));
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
    QVERIFY(!child(f.dlg.get(), "Btn_Back")->isVisible());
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
    bool disabled = false;
    QTimer::singleShot(200, [&] {
        QVERIFY(isWaitingForProgram());
        disabled = !execute->isEnabled();
        QTest::mouseClick(execute, Qt::LeftButton);
        QTest::mouseClick(f.progressWindow(), Qt::LeftButton);
        queueInput();
    });
    // More input just as the run ends: with the updater's last line.
    connect(f.progressWindow(), &UpdaterProgressWindow::lineShown, [&](const QString &line) {
        if (line.contains(QLatin1String("update failed")))
            queueInput();
    });
    execute->click();
    QCOMPARE(f.dlg->lastUpdate().exitCode, 4);
    QTest::qWait(500);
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
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
    QTest::qWait(300);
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
    QVERIFY2(text.contains(says) && text.contains(QDir::toNativeSeparators(updater)) &&
                 text.contains(QStringLiteral("program folder, ") + QDir::toNativeSeparators(f.folder.path())) &&
                 !text.contains("execvp"),
             qPrintable(text));
    QCOMPARE(finished.size(), 0);
    QVERIFY(!f.dlg->lastUpdate().started);
    QVERIFY(!f.progressWindow()->isVisible());
}

namespace {
// The configurator's side of a run past the limit, in a process of its own that ends at once after
// the verdict, as a user closing the window would: prints the verdict.
int configuratorChild(const QString &logFile) {
    LanguageTable texts;
    texts.loadDefaults();
    UpdaterProgressWindow window(texts, nullptr);
    window.begin(QStringLiteral("Update"), Child, 1s);
    QStringList talk{"talk", "200", "0"};
    for (int i = 1; i <= 12; ++i)
        talk << QStringLiteral("line %1").arg(i);
    talk << "err:last line";
    const StartProgramResult r = startProgram(&window, Child, talk, ProgramOutput::Receiver, 1s, &window, logFile);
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
    // The relay that carries a left-running updater's output into its log is built for Unix only.
    TALVEN_SKIP_ON_WINDOWS("a left-running updater's output is not relayed into a log there");
    TestUtil::ProgramFolder folder;
    const QString log = folder.file(QStringLiteral("updater.log"));
    QProcess configurator;
    configurator.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--configurator-child"), log});
    QVERIFY(configurator.waitForFinished(20000));
    const QString said = QString::fromUtf8(configurator.readAllStandardOutput());
    QVERIFY2(configurator.exitCode() == 0, qPrintable(said + configurator.readAllStandardError()));
    QVERIFY2(said.contains(QStringLiteral("VERDICT The updater has not ended within 1 s; it goes on running. "
                                          "Its further output goes to %1.")
                               .arg(log)),
             qPrintable(said));
    const auto field = [&said](const QString &name) {
        return said.section(name + u' ', 1).section(u'\n', 0, 0);
    };
    const qint64 pid = field(QStringLiteral("PID")).toLongLong();
    QVERIFY(pid > 0);
    // The program outlives the configurator and writes its last line: it was not ended by its output.
    QTRY_VERIFY_WITH_TIMEOUT(TestUtil::readFile(log).contains("last line\n"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!TestUtil::processRunning(pid), 5000);
    const QString written = QString::fromUtf8(TestUtil::readFile(log));
    QVERIFY2(written.startsWith(u"--- ") && written.contains(u"still running after 1 s; its further output:\n"),
             qPrintable(written));
    // Every line once: in the window before the limit, in the log after it.
    const QStringList shown = field(QStringLiteral("SHOWN")).split(u'|');
    QVERIFY2(!shown.isEmpty() && shown.size() < 12, qPrintable(said));
    for (int i = 1; i <= 12; ++i) {
        const QString line = QStringLiteral("line %1").arg(i);
        QVERIFY2(shown.contains(line) != written.contains(line + u'\n'), qPrintable(line + u'\n' + said + written));
    }
    QCOMPARE(QFileInfo(log).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--configurator-child") == 0)
        return configuratorChild(QString::fromLocal8Bit(argv[2]));
    TestUpdaterProgress test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_updaterprogress.moc"
