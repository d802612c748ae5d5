#include "tests/support/TestUtil.h"
#include "tests/support/gui/MessageRecorder.h"
#include "update/ui/StartProgram.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;

static const QString Child = QStringLiteral(TALVEN_TEST_CHILD);

static bool running(qint64 pid) {
    return TestUtil::processRunning(pid);
}

class TestStartProgram : public QObject {
    Q_OBJECT
private slots:
    void exitsAtOnce_data();
    void exitsAtOnce();
    void keepsRunningPastTheLimit();
    void cannotBeStarted();
    void argumentsArriveIntact();
    void inputBlockedWhileWaiting();
    void logOfAReceiverRun_data();
    void logOfAReceiverRun();
    void refusedLogStillShowsTheOutput();
};

namespace {
// What a program wrote while it was waited for.
struct Collected : ProgramOutputReceiver {
    QByteArray out, err;
    void programOutput(const QByteArray &bytes, bool standardError) override {
        (standardError ? err : out) += bytes;
    }
};
// The lines as Unix ends them (the test child's are CR LF on Windows).
QByteArray lines(QByteArray bytes) {
    return bytes.replace("\r\n", "\n");
}
} // namespace

void TestStartProgram::exitsAtOnce_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<ProgramOutput>("output");
    QTest::newRow("code 0, shown") << 0 << ProgramOutput::Terminal;
    QTest::newRow("code 3, hidden") << 3 << ProgramOutput::Hidden;
    // The code that once meant "still running" ends the wait like any other.
    QTest::newRow("code 259") << 259 << ProgramOutput::Terminal;
}

void TestStartProgram::exitsAtOnce() {
    QFETCH(int, code);
    QFETCH(ProgramOutput, output);
    MessageRecorder boxes;
    QElapsedTimer clock;
    clock.start();
    // Far below the limit: the wait ends with the program, not with the limit.
    const StartProgramResult r = startProgram(nullptr, Child, {"exit", QString::number(code)}, output, 60s);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(r.started);
    QVERIFY(r.finished);
#ifdef Q_OS_WIN
    QCOMPARE(r.exitCode, code); // the whole code: no 8-bit status there
#else
    QCOMPARE(r.exitCode, code & 0xff);
#endif
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!isWaitingForProgram());
}

void TestStartProgram::keepsRunningPastTheLimit() {
    MessageRecorder boxes;
    QElapsedTimer clock;
    clock.start();
    const StartProgramResult r =
        startProgram(nullptr, Child, {"sleep", "60000"}, ProgramOutput::Hidden, 300ms);
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 290 && waited < 10000, qPrintable(QString::number(waited)));
    QVERIFY(r.started);
    QVERIFY(!r.finished);
    QVERIFY(r.pid > 0);
    QVERIFY(running(r.pid));
    // Nothing left to end it later: no deletion still queued takes its process with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(running(r.pid));
    QVERIFY(boxes.boxes.isEmpty());
    TestUtil::killProcess(r.pid);
    QTRY_VERIFY_WITH_TIMEOUT(!running(r.pid), 30000);
}

void TestStartProgram::cannotBeStarted() {
    TestUtil::ProgramFolder folder;
    folder.write("not-a-program", "just text");
    const struct {
        QString program;
        const char *reason;
#ifdef Q_OS_WIN
        // Windows' words for a file that is no program differ between its versions: only the name is sure.
    } cases[] = {{folder.file("missing"), "File not found"}, {folder.file("not-a-program"), ""}};
#else
    } cases[] = {{folder.file("missing"), "No such file"}, {folder.file("not-a-program"), "ermission"}};
#endif
    for (const auto &c : cases) {
        MessageRecorder boxes;
        const StartProgramResult r = startProgram(nullptr, c.program, {}, ProgramOutput::Terminal, 5s);
        QVERIFY(!r.started);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Error);
        QVERIFY2(boxes.boxes[0].text.contains(c.program) && boxes.boxes[0].text.contains(c.reason),
                 qPrintable(boxes.boxes[0].text));
    }
}

void TestStartProgram::argumentsArriveIntact() {
    TestUtil::ProgramFolder folder;
    const QString out = folder.file("args.txt");
    const QStringList arguments{"192.168.2.205",         "2007", "with blanks",
                                "\"quoted path\"",       "it's", "semi;colon && $HOME `x`",
                                QStringLiteral("Zähler")};
    const StartProgramResult r =
        startProgram(nullptr, Child, QStringList{"args", out} + arguments, ProgramOutput::Hidden, 20s);
    QVERIFY(r.finished);
    QCOMPARE(QString::fromUtf8(TestUtil::readFile(out)), arguments.join('\n') + '\n');
}

namespace {
// Counts the paint events a widget receives, and tells of each.
class PaintCounter : public QObject {
public:
    int paints = 0;
    std::function<void()> painted;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (painted)
                painted();
        }
        return false;
    }
};
} // namespace

// During the wait a click is swallowed and the window still repaints. The program runs until the
// test has seen the repaint (or the limit has passed).
void TestStartProgram::inputBlockedWhileWaiting() {
    TestUtil::ProgramFolder folder;
    const QString go = folder.file("go");
    QPushButton button("press");
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    PaintCounter counter;
    button.installEventFilter(&counter);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    bool clickedDuringWait = false;
    int paintsBefore = -1;
    bool repaintedDuringWait = false;
    // The first turn of the wait's event loop: a click, and a text that needs a repaint.
    QTimer::singleShot(0, [&] {
        clickedDuringWait = isWaitingForProgram();
        QTest::mouseClick(&button, Qt::LeftButton);
        paintsBefore = counter.paints;
        button.setText("repainted");
    });
    counter.painted = [&] {
        if (paintsBefore < 0 || counter.paints <= paintsBefore || repaintedDuringWait)
            return;
        repaintedDuringWait = isWaitingForProgram();
        TestUtil::writeFile(go, "go");
    };
    const StartProgramResult r = startProgram(&button, Child, {"gated", go, "0"}, ProgramOutput::Hidden, 30s);
    TestUtil::writeFile(go, "go"); // ends the program also when the repaint never came
    counter.painted = nullptr;
    QVERIFY(r.finished);
    QVERIFY(clickedDuringWait);
    QCOMPARE(clicks, 0);
    QVERIFY(repaintedDuringWait);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void TestStartProgram::logOfAReceiverRun_data() {
    QTest::addColumn<bool>("leftRunning");
    QTest::addColumn<QByteArray>("before"); // the log before the run; empty: none
    QTest::newRow("ends in time, no log") << false << QByteArray();
    QTest::newRow("ends in time, a log") << false << QByteArray("earlier run\n");
    QTest::newRow("left running, no log") << true << QByteArray();
    QTest::newRow("left running, a log") << true << QByteArray("earlier run\n");
}

// A program that ends within the wait leaves the log as it was, its output all shown; one left
// running has its further output appended to the log after the header, what came before the
// wait ended shown, each line once.
void TestStartProgram::logOfAReceiverRun() {
    QFETCH(bool, leftRunning);
    QFETCH(QByteArray, before);
    MessageRecorder boxes;
    TestUtil::ProgramFolder folder;
    const QString log = folder.file("updater.log");
    if (!before.isEmpty())
        folder.write("updater.log", before);
    const QString gate = folder.file("gate");
    Collected seen;
    const StartProgramResult r =
        leftRunning ? startProgram(nullptr, Child, {"gated", gate, "0", "first line", "last line"},
                                   ProgramOutput::Receiver, 1s, &seen, log)
                    : startProgram(nullptr, Child, {"talk", "0", "0", "out line", "err:err line"},
                                   ProgramOutput::Receiver, 60s, &seen, log);
    QVERIFY(r.started);
    QVERIFY(boxes.boxes.isEmpty());
    if (!leftRunning) {
        QVERIFY(r.finished);
        QVERIFY(r.logFile.isEmpty() && r.logProblem.isEmpty());
        QVERIFY2(lines(seen.out + seen.err).contains("out line\n") &&
                     lines(seen.out + seen.err).contains("err line\n"),
                 seen.out + seen.err);
#ifdef Q_OS_UNIX
        QCOMPARE(lines(seen.err), QByteArray("err line\n"));
#endif
        if (before.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(log), 30000); // once the last handle is closed
        else
            QCOMPARE(TestUtil::readFile(log), before);
        return;
    }
    QVERIFY(!r.finished);
    QCOMPARE(r.logFile, log);
    QVERIFY2(r.logProblem.isEmpty(), qPrintable(r.logProblem));
    TestUtil::writeFile(gate, "..");
    QTRY_VERIFY_WITH_TIMEOUT(lines(TestUtil::readFile(log)).contains("last line\n"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!running(r.pid), 30000);
    const QByteArray written = lines(TestUtil::readFile(log));
    const QByteArray headerEnd("still running after 1 s; its further output:\n");
    QVERIFY2(written.startsWith(before + "--- ") && written.contains(headerEnd), written);
    const QByteArray further = written.mid(written.indexOf(headerEnd) + headerEnd.size());
    QCOMPARE(further.right(10), QByteArray("last line\n"));
    QVERIFY2(lines(seen.out).contains("first line\n") != further.contains("first line\n"),
             seen.out + written);
    QVERIFY(!seen.out.contains("last line"));
}

// A log that cannot be written (a folder in its place) is named with the reason when the program
// is left running; the output is still shown while the program is waited for.
void TestStartProgram::refusedLogStillShowsTheOutput() {
    MessageRecorder boxes;
    TestUtil::ProgramFolder folder;
    const QString log = folder.file("updater.log");
    QVERIFY(QDir().mkpath(log));
    Collected seen;
    const StartProgramResult ended =
        startProgram(nullptr, Child, {"talk", "0", "0", "out line", "err:err line"}, ProgramOutput::Receiver,
                     60s, &seen, log);
    QVERIFY(ended.finished);
    QVERIFY(ended.logFile.isEmpty() && ended.logProblem.isEmpty());
    QCOMPARE(lines(seen.out), QByteArray("out line\n"));
    QCOMPARE(lines(seen.err), QByteArray("err line\n"));

    const QString gate = folder.file("gate");
    const StartProgramResult r =
        startProgram(nullptr, Child, {"gated", gate, "0"}, ProgramOutput::Receiver, 1s, &seen, log);
    TestUtil::writeFile(gate, "go");
    QVERIFY(r.started);
    QVERIFY(!r.finished);
    QCOMPARE(r.logFile, log);
    const QString prefix = log + QStringLiteral(" cannot be written: ");
    QVERIFY2(r.logProblem.startsWith(prefix) && r.logProblem.size() > prefix.size(),
             qPrintable(r.logProblem));
    QTRY_VERIFY_WITH_TIMEOUT(!running(r.pid), 30000);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(QFileInfo(log).isDir());
    QVERIFY(QDir(log).isEmpty());
}

QTEST_MAIN(TestStartProgram)
#include "tst_startprogram.moc"
