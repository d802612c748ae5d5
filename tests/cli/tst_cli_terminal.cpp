// Texts from files on a terminal: control and bidirectional formatting characters are printed
// escaped, so that a language file or a meter's name cannot steer the terminal or make a line read
// as another; into a pipe they go as they are.
#include "base/ControlText.h"
#include "meters/AccessList.h"
#include "tests/support/TestUtil.h"

#include <QtTest>

class TestCliTerminal : public QObject {
    Q_OBJECT
private slots:
    void escapeForTerminal_data();
    void escapeForTerminal();
    void filesShownEscaped_data();
    void filesShownEscaped();
};

void TestCliTerminal::escapeForTerminal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Zähler 1" << "Zähler 1";
    QTest::newRow("escape sequence") << "\x1b[2J" << "\\x1B[2J";
    QTest::newRow("C1 control") << QStringLiteral("a\u009b2J") << "a\\x9B2J";
    QTest::newRow("right-to-left override") << QStringLiteral("abc\u202Etxt.exe") << "abc\\u202Etxt.exe";
    QTest::newRow("isolates and marks")
        << QStringLiteral("\u2066x\u2069\u200E\u200F\u061C") << "\\u2066x\\u2069\\u200E\\u200F\\u061C";
    QTest::newRow("letters of right-to-left scripts stay") << QStringLiteral("\u05D0\u0627") << QStringLiteral("\u05D0\u0627");
}

void TestCliTerminal::escapeForTerminal() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ControlText::escapeForTerminal(text), shown);
}

void TestCliTerminal::filesShownEscaped_data() {
    QTest::addColumn<QString>("command"); // lang-show, lang-check or meters-list
    QTest::newRow("lang show FILE") << "lang-show";
    QTest::newRow("lang check FILE") << "lang-check";
    QTest::newRow("meters list") << "meters-list";
}

void TestCliTerminal::filesShownEscaped() {
#ifdef Q_OS_UNIX
    QFETCH(QString, command);
    TestUtil::CurrentConfiguration current;
    // C1's CSI and a right-to-left override: both can be stored in the access list.
    const QString hostile = QStringLiteral("a\u009b2Jb\u202Ec");
    QStringList arguments;
    if (command == QLatin1String("meters-list")) {
        AccessRow row{};
        row[AccessEnable] = QStringLiteral("Y");
        row[AccessManufacturerId] = QStringLiteral("0x2C2D");
        row[AccessAddress] = QStringLiteral("1");
        row[AccessVersion] = QStringLiteral("1");
        row[AccessDeviceType] = QStringLiteral("7");
        row[AccessKeyEnable] = QStringLiteral("N");
        row[AccessMnemonic] = hostile;
        QString error;
        QVERIFY2(saveAccessList(current.ctx.paths.accessFile(), {row}, &error), qPrintable(error));
        arguments = {"meters", "list", current.ctx.paths.projectDir};
    } else {
        const QString file = current.folder.file(QStringLiteral("hostile.lng"));
        TestUtil::writeFile(file, "STR 3 = " + hostile.toUtf8() + "\x1b[31m\r\n");
        arguments = {"lang", command.mid(5), file};
    }
    const TestUtil::RunResult onTerminal = TestUtil::runCliOnTerminal(arguments);
    QCOMPARE(onTerminal.exitCode, 0);
    const QString shown = QString::fromUtf8(onTerminal.out);
    QVERIFY2(shown.contains(QLatin1String("a\\x9B2Jb\\u202Ec")), qPrintable(shown));
    for (const QChar c : {QChar(0x1b), QChar(0x9b), QChar(0x202e)})
        QVERIFY2(!shown.contains(c), qPrintable(shown));
    // Into a pipe the text is kept as it is, for the program that reads it.
    const TestUtil::RunResult piped = TestUtil::runCli(arguments);
    QCOMPARE(piped.exitCode, 0);
    QVERIFY2(QString::fromUtf8(piped.out).contains(hostile), piped.out.constData());
#else
    QSKIP("needs a pseudo-terminal");
#endif
}

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "tst_cli_terminal.moc"
