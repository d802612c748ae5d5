#include "history/HistoryJournal.h"
#include "history/KeyFingerprint.h"
#include "meters/AccessClipboard.h"
#include "meters/AccessList.h"
#include "tests/support/SystemReason.h"
#include "tests/support/TestUtil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// talvencfg-cli report, and the history its other commands write: a key check against telegrams
// journalled (the key only as its fingerprint), then the report in every format, the PDF read back
// with pdftotext.
class TestCliReport : public QObject {
    Q_OBJECT
private slots:
    void checkThenReport();
    void refusals_data();
    void refusals();
    void anUnwritableFileIsNotHalfWritten();
};

namespace {

const char Mode5Short[] = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7"; // AMB 12345678
const char Mode5Key[] = "000102030405060708090A0B0C0D0E0F";

AccessRow meterRow(const QString &address, const QString &key, const QString &mnemonic) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = QStringLiteral("0x05A2");
    row[AccessAddress] = address;
    row[AccessVersion] = QStringLiteral("0");
    row[AccessDeviceType] = QStringLiteral("3");
    const auto bytes = AccessClipboard::parseKeyText(key);
    const QStringList cells = bytes ? AccessClipboard::keyCellTexts(*bytes) : QStringList();
    for (int i = 0; i < AccessKeyBytes; ++i)
        row[AccessKey1 + i] = bytes ? cells.at(i) : QStringLiteral("0x00");
    row[AccessKeyEnable] = bytes ? QStringLiteral("Y") : QStringLiteral("N");
    row[AccessMnemonic] = mnemonic;
    return row;
}

void makeConfiguration(const QString &dir, QString *fingerprint) {
    const QList<AccessRow> rows{meterRow("0x12345678", Mode5Key, "gas"), meterRow("0x12345699", {}, "spare")};
    QString error;
    QVERIFY2(saveAccessList(QDir(dir).filePath("wMBus_Access.xml"), rows, &error), qPrintable(error));
    *fingerprint = rowKeyFingerprint(rows[0]);
}

void verifyNoKey(const QByteArray &bytes) {
    const QByteArray lower = bytes.toLower();
    QVERIFY(!lower.contains("000102030405060708090a0b0c0d0e0f"));
    QVERIFY(!lower.contains("00 01 02 03 04 05"));
    QVERIFY(!lower.contains("0x00, 0x01") && !lower.contains("0x0e"));
}

QString pdfText(const QString &pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {pdf, QStringLiteral("-")});
    process.waitForFinished(60'000);
    // In reading order, a table cell's lines one after the other: one space for every break.
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

} // namespace

void TestCliReport::checkThenReport() {
    QTemporaryDir dir;
    QString fingerprint;
    makeConfiguration(dir.path(), &fingerprint);
    const QString heard = dir.filePath("heard.txt");
    TestUtil::writeFile(heard, QByteArray(Mode5Short) + "\n");
    const auto check = TestUtil::runCli({"check", dir.path(), "--telegrams", heard});
    QCOMPARE(check.exitCode, 0);
    const QByteArray journal = TestUtil::readFile(QDir(dir.path()).filePath(HistoryJournal::fileName()));
    QCOMPARE(journal.count('\n'), 1);
    const QJsonObject entry = QJsonDocument::fromJson(journal).object();
    QCOMPARE(entry.value("kind").toString(), QStringLiteral("key_check"));
    QCOMPARE(entry.value("verdict").toString(), QStringLiteral("correct"));
    QCOMPARE(entry.value("key_fingerprint").toString(), fingerprint);
    verifyNoKey(journal);
    // Two lines a crash or another program spoilt.
    TestUtil::appendFile(QDir(dir.path()).filePath(HistoryJournal::fileName()), "{\"kind\":\"upd\n{]\n");

    for (const char *format : {"html", "csv", "json", "pdf"}) {
        const QString out = dir.filePath(QStringLiteral("report.") + QLatin1String(format));
        const auto r = TestUtil::runCli({"report", dir.path(), "-o", out, "--installer", "Ann Fitter",
                                         "--customer", "Bob Owner", "--notes", "boiler room"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.err.contains("2 entries of the history could not be read"));
        const QByteArray bytes = TestUtil::readFile(out);
        QVERIFY(!bytes.isEmpty());
        verifyNoKey(bytes);
        if (QLatin1String(format) != QLatin1String("pdf")) {
            QVERIFY2(bytes.contains(fingerprint.toLatin1()), format);
            QVERIFY(bytes.contains("Ann Fitter"));
            continue;
        }
        QVERIFY(bytes.startsWith("%PDF-"));
        const QString text = pdfText(out);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils, scripts/setup.sh) is not installed");
        for (const QString &expected : {QStringLiteral("Commissioning report"), QStringLiteral("TalvenCfg"),
                                        fingerprint, QStringLiteral("telegram check: key correct"),
                                        QStringLiteral("2 entries of the history could not be read."),
                                        QStringLiteral("This configuration has never been updated."),
                                        QStringLiteral("Without a key: 2"), QStringLiteral("Ann Fitter"),
                                        QStringLiteral("boiler room"), QStringLiteral("Page 1 of ")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        verifyNoKey(text.toUtf8());
    }
    // A save by the command line lists what it changed.
    QCOMPARE(TestUtil::runCli({"comm", "set", dir.path(), "port=10002"}).exitCode, 0);
    const QList<QByteArray> lines =
        TestUtil::readFile(QDir(dir.path()).filePath(HistoryJournal::fileName())).split('\n');
    const QJsonObject save = QJsonDocument::fromJson(lines.value(lines.size() - 2)).object();
    QCOMPARE(save.value("kind").toString(), QStringLiteral("save"));
    QCOMPARE(save.value("file").toString(), QStringLiteral("ParGen.xml"));
    QCOMPARE(save.value("changes").toArray().first().toString(), QStringLiteral("Ethernet_PORT"));
    // --format wins over the name.
    const QString named = dir.filePath("report.txt");
    QCOMPARE(TestUtil::runCli({"report", dir.path(), "-o", named, "--format", "json"}).exitCode, 0);
    QVERIFY(QJsonDocument::fromJson(TestUtil::readFile(named)).isObject());
}

void TestCliReport::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no -o") << QStringList{} << "report: give -o FILE";
    QTest::newRow("no format") << QStringList{"-o", "x.txt"} << "report: say --format";
    QTest::newRow("bad format") << QStringList{"-o", "x.pdf", "--format", "doc"} << "report: say --format";
}

void TestCliReport::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString fingerprint;
    makeConfiguration(dir.path(), &fingerprint);
    const auto r = TestUtil::runCli(QStringList{"report", dir.path()} + arguments);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
}

void TestCliReport::anUnwritableFileIsNotHalfWritten() {
    QTemporaryDir dir;
    QString fingerprint;
    makeConfiguration(dir.path(), &fingerprint);
    QTemporaryDir out;
    TestUtil::writeFile(out.filePath("plain"), "x");
    for (const char *name : {"plain/report.pdf", "plain/report.csv"}) {
        const auto r = TestUtil::runCli({"report", dir.path(), "-o", out.filePath(QLatin1String(name))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(TestUtil::notAFolder()), r.err.constData());
    }
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
}

QTEST_GUILESS_MAIN(TestCliReport)
#include "tst_cli_report.moc"
