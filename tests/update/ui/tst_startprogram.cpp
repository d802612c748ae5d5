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
};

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
    const StartProgramResult r = startProgram(nullptr, Child, {"exit", QString::number(code)}, output, 20s);
    QVERIFY(clock.elapsed() < 5000);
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
    const StartProgramResult r = startProgram(nullptr, Child, {"sleep", "60000"}, ProgramOutput::Hidden, 300ms);
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 290 && waited < 10000, qPrintable(QString::number(waited)));
    QVERIFY(r.started);
    QVERIFY(!r.finished);
    QVERIFY(r.pid > 0);
    QVERIFY(running(r.pid));
    QTest::qWait(200);
    QVERIFY(running(r.pid));
    QVERIFY(boxes.boxes.isEmpty());
    TestUtil::killProcess(r.pid);
    QTRY_VERIFY(!running(r.pid));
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
    const StartProgramResult r = startProgram(nullptr, Child, QStringList{"args", out} + arguments, ProgramOutput::Hidden, 20s);
    QVERIFY(r.finished);
    QCOMPARE(QString::fromUtf8(TestUtil::readFile(out)), arguments.join('\n') + '\n');
}

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// During the wait a click is swallowed and the window still repaints.
void TestStartProgram::inputBlockedWhileWaiting() {
    QPushButton button("press");
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    PaintCounter counter;
    button.installEventFilter(&counter);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    bool clickedDuringWait = false;
    int paintsBefore = 0;
    int paintsDuringWait = 0;
    QTimer::singleShot(100, [&] {
        clickedDuringWait = isWaitingForProgram();
        QTest::mouseClick(&button, Qt::LeftButton);
        paintsBefore = counter.paints;
        button.setText("repainted");
    });
    QTimer::singleShot(300, [&] { paintsDuringWait = counter.paints - paintsBefore; });
    const StartProgramResult r = startProgram(&button, Child, {"sleep", "500"}, ProgramOutput::Hidden, 20s);
    QVERIFY(r.finished);
    QVERIFY(clickedDuringWait);
    QCOMPARE(clicks, 0);
    QVERIFY(paintsDuringWait > 0);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestStartProgram)
#include "tst_startprogram.moc"
