#include "tests/support/TestUtil.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// The manual page and the bash completion that are shipped are the ones talvencfg-cli makes from
// its command table, and the completion offers what each command takes.
class TestCliDocs : public QObject {
    Q_OBJECT
private slots:
    void shippedFilesAreGenerated_data();
    void shippedFilesAreGenerated();
    void manPageListsEveryUsageLine();
    void manPageShowsEveryNameOfAnOption();
    void commandHelp_data();
    void commandHelp();
    void completion_data();
    void completion();
};

void TestCliDocs::shippedFilesAreGenerated_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("file");
    QTest::newRow("manual page") << "--help-man"
                                 << "packaging/talvencfg-cli.1";
    QTest::newRow("bash completion") << "--help-bash-completion"
                                     << "packaging/talvencfg-cli.bash";
}

void TestCliDocs::shippedFilesAreGenerated() {
    QFETCH(QString, option);
    QFETCH(QString, file);
    const TestUtil::RunResult made = TestUtil::runCli({option});
    QCOMPARE(made.exitCode, 0);
    QVERIFY(made.err.isEmpty());
    const QByteArray shipped = TestUtil::readFile(QStringLiteral(TALVEN_SOURCE_DIR "/") + file);
    // On a difference: talvencfg-cli OPTION > FILE, and look at the change.
    QCOMPARE(QString::fromUtf8(made.out), QString::fromUtf8(shipped));
}

// Every command line of --help, with its words bold (up to its first argument or option), is an
// entry of the manual page.
void TestCliDocs::manPageListsEveryUsageLine() {
    const QString usage = QString::fromUtf8(TestUtil::runCli({QStringLiteral("--help")}).out);
    const QString man = QString::fromUtf8(TestUtil::runCli({QStringLiteral("--help-man")}).out);
    const QString commands =
        usage.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    int entries = 0;
    for (const QString &line : commands.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("  ")) || line.startsWith(QLatin1String("   ")))
            continue;
        const QString words = line.trimmed().section(QRegularExpression(QStringLiteral(" [A-Z\\[-]")), 0, 0);
        QVERIFY2(man.contains(QStringLiteral(".TP\n\\fB%1\\fR").arg(words)), qPrintable(words));
        ++entries;
    }
    QCOMPARE(man.count(QStringLiteral(".TP\n\\fB")), entries);
    // Both say that the tool speaks English on purpose: scripts read it.
    QVERIFY(usage.simplified().contains(
        QLatin1String("It speaks English, whatever language the configurator is set to")));
    QVERIFY(
        man.simplified().contains(QLatin1String("in English whatever language the configurator is set to")));
}

// An option with a short name appears with its long one too: "-o|--output".
void TestCliDocs::manPageShowsEveryNameOfAnOption() {
    const QString man = QString::fromUtf8(TestUtil::runCli({QStringLiteral("--help-man")}).out);
    QStringList entries;
    for (const QString &line : man.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("\\fB\\-o\\fR"))) {
            QVERIFY2(line.contains(QLatin1String("\\fB\\-o\\fR|\\fB\\-\\-output\\fR \\fIFILE\\fR")),
                     qPrintable(line));
            entries << line.section(QLatin1String("\\fR"), 0, 0);
        }
    }
    QCOMPARE(entries, (QStringList{QStringLiteral("\\fBmeters export"), QStringLiteral("\\fBimage build"),
                                   QStringLiteral("\\fBreport")}));
}

void TestCliDocs::commandHelp_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage"); // the first line
    QTest::newRow("image") << "image"
                           << "Usage: talvencfg-cli image [options] build|show path";
    QTest::newRow("meters") << "meters"
                            << "Usage: talvencfg-cli meters [options] list|import|export";
    QTest::newRow("update") << "update"
                            << "Usage: talvencfg-cli update [options] CONFIG";
    QTest::newRow("lang") << "lang"
                          << "Usage: talvencfg-cli lang [options] show|check [FILE]";
    QTest::newRow("telegram") << "telegram"
                              << "Usage: talvencfg-cli telegram [options] show TELEGRAM";
}

// A command's help names the command and its actions, lists every name of each option, and offers
// none of the toolkit's.
void TestCliDocs::commandHelp() {
    QFETCH(QString, command);
    QFETCH(QString, usage);
    const TestUtil::RunResult help = TestUtil::runCli({command, QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), usage);
    QVERIFY2(text.contains(QLatin1String("\n  -h, --help ")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("help-all")), qPrintable(text));
    if (command == QLatin1String("image"))
        QVERIFY2(text.contains(QLatin1String("\n  -o, --output <FILE> ")), qPrintable(text));
    QCOMPARE(TestUtil::runCli({command, QStringLiteral("--help-all")}).exitCode, 2);
}

void TestCliDocs::completion_data() {
    QTest::addColumn<QString>("line"); // what is typed after "talvencfg-cli "
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("notOffered");
    QTest::newRow("commands") << "" << QStringList{"config", "meters", "telegram", "--data"}
                              << QStringList{"show"};
    QTest::newRow("actions") << "image " << QStringList{"build", "show"} << QStringList{"--json"};
    QTest::newRow("after --data") << "--data /tmp meters " << QStringList{"list", "import", "export"}
                                  << QStringList{};
    QTest::newRow("options of the action")
        << "meters list P --" << QStringList{"--json", "--show-keys"} << QStringList{"--append", "--output"};
    QTest::newRow("options without an action")
        << "update P --" << QStringList{"--address", "--no-ping"} << QStringList{"--json"};
    QTest::newRow("settings after CONFIG")
        << "comm set P m" << QStringList{"mask=", "mode="} << QStringList{};
    QTest::newRow("settings repeat") << "comm set P ip=1.2.3.4 p" << QStringList{"port="} << QStringList{};
    QTest::newRow("no value offered for a key")
        << "telegram show --key " << QStringList{} << QStringList{"--json", "show"};
    // @DATA@: a data folder holding the configurations "Plant" and "North Site" and meters.csv.
    QTest::newRow("configurations for a CONFIG")
        << "--data @DATA@ comm show " << QStringList{"Plant", "North Site"} << QStringList{"meters.csv"};
    QTest::newRow("configurations that begin with the word")
        << "--data @DATA@ check Pl" << QStringList{"Plant"} << QStringList{"North Site"};
    QTest::newRow("configurations repeat")
        << "--data @DATA@ image build Plant " << QStringList{"Plant", "North Site"} << QStringList{};
    QTest::newRow("configuration folders")
        << "comm show @DATA@/PROJECTS/N" << QStringList{"@DATA@/PROJECTS/North Site"} << QStringList{};
    QTest::newRow("image show: configurations")
        << "--data @DATA@ image show " << QStringList{"Plant", "North Site"} << QStringList{};
    QTest::newRow("image show: files")
        << "--data @DATA@ image show @DATA@/m" << QStringList{"@DATA@/meters.csv"} << QStringList{"Plant"};
    QTest::newRow("file after CONFIG")
        << "--data @DATA@ meters import Plant @DATA@/m" << QStringList{"@DATA@/meters.csv"}
        << QStringList{"Plant", "North Site"};
    QTest::newRow("file of -o") << "--data @DATA@ image build Plant -o @DATA@/m"
                                << QStringList{"@DATA@/meters.csv"} << QStringList{"Plant"};
    QTest::newRow("file of --output") << "--data @DATA@ meters export Plant --output @DATA@/m"
                                      << QStringList{"@DATA@/meters.csv"} << QStringList{"Plant"};
    QTest::newRow("no value offered for --wait")
        << "--data @DATA@ update Plant --wait " << QStringList{} << QStringList{"Plant", "--json"};
}

// Runs the generated completion in bash on the typed line and holds its offers to the table.
void TestCliDocs::completion() {
    TALVEN_SKIP_ON_WINDOWS("the bash completion is tried in bash, which Windows has not");
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, notOffered);
    TestUtil::ProgramFolder data;
    data.configFolder(QStringLiteral("Plant"));
    data.configFolder(QStringLiteral("North Site"));
    data.write(QStringLiteral("meters.csv"), "ManufacturerID;Address;Version;DeviceType\n");
    const auto placed = [&data](QString text) { return text.replace(QStringLiteral("@DATA@"), data.path()); };
    line = placed(line);
    for (QString &word : offered)
        word = placed(word);
    // The completion asks the program itself for the configurations: the one under test.
    const QByteArray script = TestUtil::runCli({QStringLiteral("--help-bash-completion")}).out +
                              "COMP_WORDS=(\"$CLI\" $LINE)\n"
                              "[[ $LINE == '' || $LINE == *' ' ]] && COMP_WORDS+=('')\n"
                              "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                              "_talvencfg_cli\n"
                              "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LINE"), line);
    environment.insert(QStringLiteral("CLI"), TestUtil::cliPath());
    const TestUtil::RunResult result = TestUtil::runProgram(
        QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-s")}, script, environment);
    QVERIFY2(result.exitCode == 0, result.err);
    const QStringList offers = QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &word : offered)
        QVERIFY2(offers.contains(word), qPrintable(word + QStringLiteral(" not in ") + offers.join(u' ')));
    for (const QString &word : notOffered)
        QVERIFY2(!offers.contains(word), qPrintable(word));
}

QTEST_GUILESS_MAIN(TestCliDocs)
#include "tst_cli_docs.moc"
