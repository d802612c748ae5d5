// talvencfg-cli listen against the receiver simulator on a pseudo-terminal: a line or a JSON object
// per telegram with its verdict against the list, the coverage at the end, the capture read back by
// check --telegrams, the exit codes of a missing port and of a stick pulled out, and the text
// receiver's lines from standard input.
#include "meters/AccessList.h"
#include "tests/support/MeterRow.h"
#include "tests/support/SimulatedStick.h"
#include "tests/support/TestUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <signal.h>
#endif

namespace {

const QString Mode5Key = QStringLiteral("000102030405060708090A0B0C0D0E0F");
const QString KamKeyReversed = QStringLiteral("61247FEA5D3C119088F4276B5CA0E1D3");
const QByteArray AmbMode5 = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7";

using TestUtil::meterRow;

#ifdef Q_OS_UNIX
// talvencfg-cli listen run until `enough` says its output so far holds what the test needs, then
// stopped as a user stops it, with Ctrl+C (SIGINT): it ends on what it heard, not after a time.
TestUtil::RunResult listenUntil(const QStringList &arguments,
                                const std::function<bool(const QByteArray &)> &enough) {
    QProcess process;
    process.start(TestUtil::cliPath(), arguments);
    TestUtil::RunResult result;
    if (!process.waitForStarted(30000))
        return result;
    QByteArray out;
    while (!enough(out) && process.state() == QProcess::Running) {
        if (!process.waitForReadyRead(30000))
            break;
        out += process.readAllStandardOutput();
    }
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), SIGINT);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = out + process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Whole lines only: a line still being written is not counted.
int lineCount(const QByteArray &out) {
    return int(out.count('\n'));
}
#endif

// A configuration folder: the simulator's AMB meter with its key, its KAM meter with the key's bytes
// reversed, and a meter that is never heard.
void writeConfiguration(const QString &dir) {
    const QList<AccessRow> rows{
        meterRow("0x05A2", "0x12345678", "0", "3", Mode5Key, "gas"),
        meterRow("0x2C2D", "0x75175732", "0x1B", "0x16", KamKeyReversed, "cold water"),
        meterRow("0x1111", "0x00000001", "1", "7", QString(), "far away"),
    };
    QString error;
    QVERIFY2(saveAccessList(dir + "/wMBus_Access.xml", rows, &error), qPrintable(error));
}

} // namespace

class TestCliListen : public QObject {
    Q_OBJECT

private slots:
#ifdef Q_OS_UNIX // the receiver simulator plays a stick on a pseudo-terminal
    void jsonAgainstTheListAndTheCaptureReadBack();
    void linesWithoutAConfiguration();
    void unpluggedStickEndsWithWhatWasHeard();
#endif
    void wrongUseAndAMissingPort_data();
    void wrongUseAndAMissingPort();
    void textReceiverOnStandardInput();
};

#ifdef Q_OS_UNIX
void TestCliListen::jsonAgainstTheListAndTheCaptureReadBack() {
    QTemporaryDir dir;
    writeConfiguration(dir.path());
    SimulatedStick stick("amb8465", 50);
    const QString capture = dir.filePath("capture.txt");
    // Until both meters of the list that the simulator plays have been heard, six lines at least.
    const auto bothHeard = [](const QByteArray &out) {
        return lineCount(out) >= 6 && out.contains("\"row\":1") && out.contains("\"row\":2");
    };
    const auto r = listenUntil({"listen", "--receiver", "amb8465", "--port", stick.path(), "--mode", "C1",
                                "--config", dir.path(), "--save", capture, "--json"},
                               bothHeard);
    QCOMPARE(r.exitCode, 1); // a heard meter's key is wrong
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QVERIFY2(lines.size() >= 6, r.out.constData());
    QSet<int> rows;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QJsonParseError parse{};
        const QJsonObject event = QJsonDocument::fromJson(lines.at(i), &parse).object();
        QCOMPARE(parse.error, QJsonParseError::NoError);
        QCOMPARE(event.value("mode").toString(), QStringLiteral("C1"));
        QVERIFY(event.value("rssi_dbm").isDouble());
        const int row = event.value("row").toInt();
        rows.insert(row);
        if (row == 2) {
            QCOMPARE(event.value("key").toString(), QStringLiteral("wrong"));
            QVERIFY(event.value("key_reversed").toBool());
        }
        if (row == 1)
            QVERIFY(event.value("key") == "opens" || event.value("key") == "not needed");
    }
    QCOMPARE(rows, (QSet<int>{1, 2}));
    const QJsonObject coverage = QJsonDocument::fromJson(lines.last()).object().value("coverage").toObject();
    QCOMPARE(coverage.value("heard").toInt(), 2);
    QCOMPARE(coverage.value("not_heard").toInt(), 1);
    QCOMPARE(coverage.value("wrong_key").toInt(), 1);
    QCOMPARE(coverage.value("rows").toArray().at(2).toObject().value("key").toString(),
             QStringLiteral("not heard"));
    QVERIFY(coverage.value("rows").toArray().at(0).toObject().value("other_mode").toBool() == false);

    // The session and each meter heard are in the configuration's history, the keys only as
    // their fingerprints.
    QFile history(dir.filePath("history.jsonl"));
    QVERIFY(history.open(QIODevice::ReadOnly));
    const QByteArray journal = history.readAll();
    QVERIFY(!journal.toUpper().contains(Mode5Key.toLatin1()) &&
            !journal.toUpper().contains(KamKeyReversed.toLatin1()));
    QJsonObject session;
    QMap<int, QJsonObject> heard;
    for (const QByteArray &line : journal.trimmed().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value("kind") == "listening")
            session = entry;
        else if (entry.value("kind") == "key_check" && entry.value("how") == "heard")
            heard.insert(entry.value("row").toInt(), entry);
    }
    QVERIFY2(session.value("receiver").toString().startsWith("amb8465 on "), journal.constData());
    QCOMPARE(session.value("mode").toString(), QStringLiteral("C1"));
    QCOMPARE(session.value("meters_heard").toInt(), 2);
    QCOMPARE(session.value("meters_listed").toInt(), 3);
    QCOMPARE(heard.keys(), (QList<int>{1, 2}));
    QCOMPARE(heard.value(2).value("verdict").toString(), QStringLiteral("wrong"));
    QVERIFY(heard.value(1).value("rssi").isDouble());
    QCOMPARE(heard.value(1).value("radio_mode").toString(), QStringLiteral("C1"));
    QCOMPARE(heard.value(1).value("key_fingerprint").toString().size(), 8);

    // check --telegrams reads the capture back.
    const auto check = TestUtil::runCli({"check", dir.path(), "--telegrams", capture, "--json"});
    QCOMPARE(check.exitCode, 1);
    const QJsonObject all = QJsonDocument::fromJson(check.out).object();
    QVERIFY(all.value("not_telegrams").toArray().isEmpty());
    QStringList keys;
    for (const auto &row : all.value("rows").toArray())
        keys << row.toObject().value("key").toString();
    QCOMPARE(keys, (QStringList{"correct", "wrong", "not heard"}));
}

void TestCliListen::linesWithoutAConfiguration() {
    SimulatedStick stick("im871a", 50);
    // Until both meters the simulator plays have been heard.
    const auto bothHeard = [](const QByteArray &out) {
        QSet<QByteArray> meters;
        for (const QByteArray &line : out.split('\n'))
            if (const qsizetype at = line.indexOf("not on the list: "); at >= 0 && line.endsWith(')'))
                meters.insert(line.mid(at));
        return lineCount(out) >= 3 && meters.size() >= 2;
    };
    const auto r = listenUntil({"listen", "--receiver", "im871a", "--port", stick.path()}, bothHeard);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).trimmed().split(u'\n');
    QVERIFY(lines.size() >= 3);
    QVERIFY2(lines.first().contains(QRegularExpression(
                 "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z T1 rssi \\d+: not on the list: ")),
             qPrintable(lines.first()));
    QVERIFY2(
        lines.last().startsWith("coverage: 0 of 0 rows heard, 0 not heard, 0 wrong or missing key; 2 meters "
                                "not on the list; "),
        qPrintable(lines.last()));
}

#endif

void TestCliListen::wrongUseAndAMissingPort_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no receiver") << QStringList{"listen", "--port", "/dev/ttyUSB0"} << 2 << "listen: say";
    QTest::newRow("unknown receiver")
        << QStringList{"listen", "--receiver", "x", "--port", "p"} << 2 << "listen: say";
    QTest::newRow("no port") << QStringList{"listen", "--receiver", "im871a"} << 2 << "listen: say";
    QTest::newRow("unknown mode") << QStringList{"listen", "--receiver", "im871a", "--port",
                                                 "p",      "--mode",     "Q"}
                                  << 2 << "--mode takes S1, T1, C1 or C1+T1";
    QTest::newRow("seconds") << QStringList{"listen", "--receiver", "im871a", "--port", "p", "--seconds", "0"}
                             << 2 << "--seconds 0: give the seconds";
    QTest::newRow("program for a stick")
        << QStringList{"listen", "--receiver", "im871a", "--", "/bin/cat"} << 2 << "listen: say";
    QTest::newRow("missing port") << QStringList{"listen", "--receiver", "amb8465", "--port",
                                                 "/dev/talven-none"}
                                  << 8
                                  << QStringLiteral("The port %1 does not exist")
                                         .arg(QDir::toNativeSeparators(QStringLiteral("/dev/talven-none")));
}

void TestCliListen::wrongUseAndAMissingPort() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const auto r = TestUtil::runCli(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
}

#ifdef Q_OS_UNIX
void TestCliListen::unpluggedStickEndsWithWhatWasHeard() {
    SimulatedStick stick("im871a", 50);
    QProcess cli;
    cli.start(TestUtil::cliPath(), {"listen", "--receiver", "im871a", "--port", stick.path()});
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += cli.readAllStandardOutput(), out.count('\n') >= 2), 30000);
    stick.unplug();
    QVERIFY(cli.waitForFinished(30000));
    out += cli.readAllStandardOutput();
    QCOMPARE(cli.exitCode(), 9);
    QVERIFY2(cli.readAllStandardError().contains("went away"), out.constData());
    QVERIFY2(out.trimmed().split('\n').last().startsWith("coverage: "), out.constData());
}

#endif

void TestCliListen::textReceiverOnStandardInput() {
    const QByteArray lines = "T1;1;1;2027-01-03 12:00:00.000;-52;-60;12345678;0x" + AmbMode5 +
                             "\nT1;0;1;2027-01-03 12:00:01.000;-52;-60;12345678;0x" + AmbMode5 + "\n";
    const auto r = TestUtil::runCli({"listen", "--receiver", "rtlwmbus", "--port", "-"}, lines);
    QCOMPARE(r.exitCode, 0);
    const QStringList out = QString::fromUtf8(r.out).trimmed().split(u'\n');
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.at(0).contains(" T1 rssi -52: not on the list: AMB 0x05A2, id 12345678"),
             qPrintable(out.at(0)));
    QVERIFY2(out.at(1).endsWith("1 telegrams, 1 bad frames"), qPrintable(out.at(1)));
}

QTEST_GUILESS_MAIN(TestCliListen)
#include "tst_cli_listen.moc"
