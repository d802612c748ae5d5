#include "base/ControlText.h"
#include "tests/support/TestUtil.h"

#include "texts/LanguageTable.h"
#include "update/UpdaterCall.h"
#include "update/UpdaterOutput.h"

#include <QFile>
#include <QDir>
#include <QtTest>

// Reading the updater's output for its progress window, and the check of the updater's file.
class TestUpdaterOutput : public QObject {
    Q_OBJECT
private slots:
    void progressLine_data();
    void progressLine();
    void escaping_data();
    void escaping();
    void lines_data();
    void lines();
    void longLineAndLastLines();
    void verdict_data();
    void verdict();
    void updaterProgram();
};

void TestUpdaterOutput::progressLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("step"); // empty: not a progress line
    QTest::addColumn<int>("percent");
    // clang-format off
    QTest::newRow("firmware write")   << "progress: firmware write 37%"          << "firmware write" << 37;
    QTest::newRow("zero")             << "progress: configuration read back 0%"  << "configuration read back" << 0;
    QTest::newRow("hundred")          << "progress: x 100%"                      << "x" << 100;
    QTest::newRow("over 100")         << "progress: firmware write 101%"         << "" << 0;
    QTest::newRow("no step")          << "progress: 37%"                         << "" << 0;
    QTest::newRow("capital")          << "Progress: firmware write 37%"          << "" << 0;
    QTest::newRow("no percent sign")  << "progress: firmware write 37"           << "" << 0;
    QTest::newRow("fraction")         << "progress: firmware write 3.5%"         << "" << 0;
    QTest::newRow("negative")         << "progress: firmware write -5%"          << "" << 0;
    QTest::newRow("trailing text")    << "progress: firmware write 37% done"     << "" << 0;
    QTest::newRow("leading blank")    << " progress: firmware write 37%"         << "" << 0;
    QTest::newRow("two blanks")       << "progress:  firmware write 37%"         << "" << 0;
    QTest::newRow("ordinary text")    << "Writing the firmware: block 3 of 10"   << "" << 0;
    // clang-format on
}

void TestUpdaterOutput::progressLine() {
    QFETCH(QString, line);
    QFETCH(QString, step);
    QFETCH(int, percent);
    const std::optional<UpdaterProgress> progress = parseProgressLine(line);
    QCOMPARE(progress.has_value(), !step.isEmpty());
    if (progress)
        QCOMPARE(*progress, (UpdaterProgress{step, percent}));
}

void TestUpdaterOutput::escaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Device answered: TalvenGate"
                           << "Device answered: TalvenGate";
    QTest::newRow("escape sequence") << "\x1b[2Jcleared"
                                     << "\\x1B[2Jcleared";
    QTest::newRow("bell, tab, nul") << QString::fromLatin1("a\x07"
                                                           "b\tc\0d",
                                                           7)
                                    << "a\\x07b\\x09c\\x00d";
    QTest::newRow("delete and C1") << QStringLiteral("x\u007f\u009by") << "x\\x7F\\x9By";
    QTest::newRow("letters beyond ASCII") << QStringLiteral("Zähler µ") << QStringLiteral("Zähler µ");
}

void TestUpdaterOutput::escaping() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ControlText::escapeControlCharacters(text), shown);
}

void TestUpdaterOutput::lines_data() {
    QTest::addColumn<QList<QByteArray>>("chunks"); // alternately standard output and error
    QTest::addColumn<QStringList>("expected");     // "o:" or "e:" and the text, in arrival order
    QTest::addColumn<QStringList>("atFinish");
    // clang-format off
    QTest::newRow("whole lines")     << QList<QByteArray>{"one\ntwo\n"} << QStringList{"o:one", "o:two"} << QStringList{};
    QTest::newRow("split line")      << QList<QByteArray>{"hal", "", "f\nrest"} << QStringList{"o:half"} << QStringList{"o:rest"};
    QTest::newRow("crlf across")     << QList<QByteArray>{"a\r", "", "\nb\r\n"} << QStringList{"o:a", "o:b"} << QStringList{};
    QTest::newRow("lone cr")         << QList<QByteArray>{"10%\r20%\r"} << QStringList{"o:10%", "o:20%"} << QStringList{};
    QTest::newRow("empty line kept") << QList<QByteArray>{"a\n\nb\n"} << QStringList{"o:a", "o:", "o:b"} << QStringList{};
    QTest::newRow("two channels")    << QList<QByteArray>{"out ", "err ", "1\n", "2\n"} << QStringList{"o:out 1", "e:err 2"} << QStringList{};
    QTest::newRow("unfinished both") << QList<QByteArray>{"o", "e"} << QStringList{} << QStringList{"o:o", "e:e"};
    QTest::newRow("utf-8 split")     << QList<QByteArray>{"Z\xc3", "", "\xa4hler\n"} << QStringList{QStringLiteral("o:Zähler")} << QStringList{};
    QTest::newRow("escaped")         << QList<QByteArray>{"", "\x1b]0;title\x07\n"} << QStringList{"e:\\x1B]0;title\\x07"} << QStringList{};
    // clang-format on
}

void TestUpdaterOutput::lines() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, atFinish);
    const auto shown = [](const QList<UpdaterOutput::Line> &lines) {
        QStringList out;
        for (const UpdaterOutput::Line &line : lines)
            out << (line.channel == UpdaterOutput::StandardError ? QStringLiteral("e:")
                                                                 : QStringLiteral("o:")) +
                       line.text;
        return out;
    };
    UpdaterOutput output;
    QStringList got;
    for (int i = 0; i < chunks.size(); ++i)
        got += shown(
            output.add(chunks[i], i % 2 ? UpdaterOutput::StandardError : UpdaterOutput::StandardOutput));
    QCOMPARE(got, expected);
    QCOMPARE(shown(output.finish()), atFinish);
    QCOMPARE(shown(output.finish()), QStringList{});
}

// A line without end is cut at the bound; the last text lines and the latest progress are kept
// apart from each other.
void TestUpdaterOutput::longLineAndLastLines() {
    UpdaterOutput output;
    const QList<UpdaterOutput::Line> cut =
        output.add(QByteArray(UpdaterOutput::MaxLineBytes * 2 + 5, 'x'), UpdaterOutput::StandardOutput);
    QCOMPARE(cut.size(), 2);
    QCOMPARE(cut[0].text.size(), UpdaterOutput::MaxLineBytes);
    QCOMPARE(output.finish().at(0).text, QStringLiteral("xxxxx"));

    UpdaterOutput run;
    QByteArray bytes;
    for (int i = 1; i <= 8; ++i)
        bytes += "line " + QByteArray::number(i) + "\nprogress: firmware write " +
                 QByteArray::number(i * 10) + "%\n";
    const QList<UpdaterOutput::Line> lines = run.add(bytes, UpdaterOutput::StandardOutput);
    QCOMPARE(lines.size(), 16);
    QVERIFY(!lines[0].progress);
    QCOMPARE(lines[1].progress, (UpdaterProgress{QStringLiteral("firmware write"), 10}));
    QCOMPARE(run.progress(), (UpdaterProgress{QStringLiteral("firmware write"), 80}));
    QCOMPARE(run.lastLines(), (QStringList{"line 4", "line 5", "line 6", "line 7", "line 8"}));
}

void TestUpdaterOutput::verdict_data() {
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << true << 0 << int(UpdaterVerdict::Success)
                             << "The update has finished successfully.";
    // Each of the updater's documented codes comes with what to do about it.
    const struct {
        int code;
        const char *advice;
    } advised[] = {
        {2, "The updater did not accept its command line: install the program again."},
        {3, "A file could not be used: check the firmware file in MASTER, then start Update Device again so "
            "that bank.bin is built anew."},
        {4, "The device did not answer: check its IP address, the network cable and its power supply, then "
            "try again."},
        {5,
         "The device refused the update: check that the firmware file is meant for this device, switch the "
         "device off and on, then try again."},
        {6, "What was read back differs from the file: the transfer was disturbed; check the network "
            "connection and update again."},
    };
    for (const auto &[code, advice] : advised)
        QTest::addRow("code %d", code)
            << true << code << int(UpdaterVerdict::Failure)
            << QStringLiteral("The update failed: the updater ended with code %1.\n%2"
                              "\n\nIts last lines:\nupdate failed: no answer")
                   .arg(code)
                   .arg(QLatin1String(advice));
    QTest::newRow("undocumented code")
        << true << 9 << int(UpdaterVerdict::Failure)
        << "The update failed: the updater ended with code 9.\n\nIts last lines:\n"
           "update failed: no answer";
    QTest::newRow("crashed") << true << -1 << int(UpdaterVerdict::Failure)
                             << "The update failed: the updater ended abnormally.\n\nIts last lines:\n"
                                "update failed: no answer";
    QTest::newRow("left running") << false << -1 << int(UpdaterVerdict::StillRunning)
                                  << "The updater has not ended within 150 s; it goes on running.";
}

void TestUpdaterOutput::verdict() {
    QFETCH(bool, finished);
    QFETCH(int, exitCode);
    QFETCH(int, kind);
    QFETCH(QString, text);
    LanguageTable texts;
    texts.loadDefaults();
    const UpdaterVerdict verdict =
        updaterVerdict(texts, finished, exitCode, 150, {"update failed: no answer"});
    QCOMPARE(int(verdict.kind), kind);
    QCOMPARE(verdict.text, text);
    // Without output a failure has no list.
    if (kind == UpdaterVerdict::Failure)
        QVERIFY(
            !updaterVerdict(texts, finished, exitCode, 150, {}).text.contains(QLatin1String("last lines")));
}

// A missing or unusable updater is named with the folder where it was looked for.
void TestUpdaterOutput::updaterProgram() {
    TestUtil::ProgramFolder folder;
    const QString program = updaterProgramPath(folder.path());
    QString error;
    QVERIFY(!checkUpdaterProgram(LanguageTable::english(), program, &error));
    QVERIFY2(error.contains(QLatin1String("missing")) && error.contains(QDir::toNativeSeparators(program)) &&
                 error.contains(QStringLiteral("program folder, ") + QDir::toNativeSeparators(folder.path())),
             qPrintable(error));

#ifdef Q_OS_UNIX // a file's mode does not decide what runs on Windows
    folder.write(QStringLiteral("TCP_Talven_Update"), "not a program");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(!checkUpdaterProgram(LanguageTable::english(), program, &error));
    QVERIFY2(error.contains(QLatin1String("not executable")) && error.contains(program), qPrintable(error));

    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    error.clear();
    QVERIFY(checkUpdaterProgram(LanguageTable::english(), program, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(QFile::remove(program));
#endif

    QVERIFY(QDir(folder.path()).mkdir(QFileInfo(program).fileName()));
    QVERIFY(!checkUpdaterProgram(LanguageTable::english(), program, &error));
    QVERIFY2(error.contains(QLatin1String("is a folder")), qPrintable(error));
}

QTEST_MAIN(TestUpdaterOutput)
#include "tst_updateroutput.moc"
