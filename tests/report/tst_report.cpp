#include "history/HistoryJournal.h"
#include "history/KeyFingerprint.h"
#include "report/ReportData.h"
#include "report/ReportHtml.h"
#include "report/ReportModel.h"
#include "report/ReportText.h"
#include "report/ReportWriter.h"
#include "settings/AppPaths.h"
#include "tests/support/SystemReason.h"
#include "tests/support/TestUtil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// The report of a configuration with its history in every shipped language, and what it says when
// there is nothing to say or the history cannot be read.
class TstReport : public QObject {
    Q_OBJECT
private slots:
    void reportInEveryLanguage_data();
    void reportInEveryLanguage();
    void csvAndJsonCarryTheFacts();
    void aConfigurationNeverUpdatedSaysSo();
    void aHugeHistoryIsNamedNotRead();
    void anUnwritablePathLeavesNoFile();
    void theFormatFollowsTheName();
};

namespace {

// The key of row 1: its bytes must show nowhere but in the access list.
const QStringList KeyCells = {"0xA7", "0x3E", "0x91", "0x5C", "0xD2", "0x08", "0x6B", "0xF4",
                              "0x27", "0xC9", "0x13", "0x8E", "0x50", "0xBD", "0x64", "0x1A"};
const QByteArray KeyHex = "a73e915cd2086bf427c9138e50bd641a";

AccessRow meterRow(const QString &enable, const QString &address, const QString &mnemonic, bool keyed) {
    AccessRow row;
    row[AccessEnable] = enable;
    row[AccessManufacturerId] = QStringLiteral("0x2C2D");
    row[AccessAddress] = address;
    row[AccessVersion] = QStringLiteral("0x01");
    row[AccessDeviceType] = QStringLiteral("0x07");
    for (int i = 0; i < AccessKeyBytes; ++i)
        row[AccessKey1 + i] = keyed ? KeyCells[i] : QStringLiteral("0x00");
    row[AccessKeyEnable] = keyed ? QStringLiteral("Y") : QStringLiteral("N");
    row[AccessMnemonic] = mnemonic;
    return row;
}

struct Fixture {
    QTemporaryDir dir;
    AppPaths paths;
    QString fingerprint;

    explicit Fixture(bool history = true) {
        paths.projectDir = dir.filePath(QStringLiteral("Plant"));
        QDir().mkpath(paths.projectDir + QStringLiteral("/bin"));
        QString error;
        CommSettings comm;
        comm.ip = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9")};
        if (!comm.save(paths.parGenFile(), &error))
            qFatal("%s", qPrintable(error));
        const QList<AccessRow> rows = {meterRow("Y", "0x12345678", "Flat 1", true),
                                       meterRow("N", "0x12345679", "Cellar", false),
                                       meterRow("Y", "0x1234567A", "Flat 3", false)};
        if (!saveAccessList(paths.accessFile(), rows, &error))
            qFatal("%s", qPrintable(error));
        fingerprint = rowKeyFingerprint(rows[0]);
        TestUtil::writeFile(paths.bankBinFile(), TestUtil::validBankBin());
        if (!history)
            return;
        const HistoryJournal journal(paths.projectDir);
        UpdateRecord update;
        update.time = QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
        update.deviceAddress = QStringLiteral("127.0.0.9");
        update.options = {QStringLiteral("configuration"), QStringLiteral("read_configuration")};
        update.verdict = QStringLiteral("success");
        update.imageSha256 = QStringLiteral("ab").repeated(32);
        update.imageChecksum = QStringLiteral("0x00000DE8");
        KeyCheckRecord check;
        check.time = QDateTime(QDate(2027, 1, 2), QTime(11, 15), Qt::UTC);
        check.row = 1;
        check.meter = {0x2C2D, 0x12345678, 1, 7};
        check.keyFingerprint = fingerprint;
        check.verdict = QStringLiteral("correct");
        check.rssi = -67;
        check.radioMode = QStringLiteral("T1");
        check.reading = {QStringLiteral("volume"), QStringLiteral("28504.27"), QStringLiteral("m³"), {}};
        ListeningRecord listening;
        listening.time = check.time;
        listening.receiver = QStringLiteral("iM871A on /dev/ttyUSB0");
        listening.mode = QStringLiteral("T1");
        listening.metersHeard = 1;
        listening.metersListed = 2;
        for (const QJsonObject &entry : {update.toJson(), check.toJson(), listening.toJson()})
            if (!journal.append(entry, &error))
                qFatal("%s", qPrintable(error));
        TestUtil::appendFile(journal.path(), "{\"kind\":\nnot json at all\n");
    }

    ReportModel model(const LanguageTable &texts = LanguageTable::english()) const {
        ReportModel m;
        QString error;
        const ReportInput input{QStringLiteral("Ann Fitter"), QStringLiteral("Bob Owner"),
                                QStringLiteral("Meter 3 behind the boiler"),
                                QDateTime(QDate(2027, 1, 3), QTime(12, 0), Qt::UTC)};
        if (!buildReport(paths, input, &m, &error, texts))
            qFatal("%s", qPrintable(error));
        return m;
    }
};

LanguageTable shipped(const QString &language) {
    LanguageTable table;
    table.loadDefaults();
    table.applyText(LanguageTable::decode(TestUtil::readFile(
        QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages/") + language + QStringLiteral(".lng"))));
    return table;
}

void verifyNoKey(const QByteArray &bytes) {
    QVERIFY(!bytes.toLower().contains(KeyHex));
    QVERIFY(!bytes.contains("0xA7") && !bytes.contains("0x3E"));
    QVERIFY(!bytes.toLower().contains("a7 3e 91"));
}

} // namespace

void TstReport::reportInEveryLanguage_data() {
    QTest::addColumn<QString>("language");
    for (const char *language : {"English", "Deutsch", "Français", "Italiano"})
        QTest::newRow(language) << QString::fromUtf8(language);
}

void TstReport::reportInEveryLanguage() {
    QFETCH(QString, language);
    const LanguageTable texts = shipped(language);
    QCOMPARE(texts[TextId::ReportTitle] == LanguageTable::english()[TextId::ReportTitle],
             language == QLatin1String("English"));
    const Fixture fixture;
    const QString html = reportHtml(fixture.model(texts), texts);
    for (const TextId id : {TextId::ReportTitle, TextId::ReportDeviceSettings, TextId::ReportLastUpdate,
                            TextId::ReportMeters, TextId::ReportListening, TextId::ReportSignature})
        QVERIFY2(html.contains(texts[id].toHtmlEscaped()), qPrintable(texts[id]));
    QVERIFY(html.contains(texts[TextId::ReportUnreadableEntries].arg(2).toHtmlEscaped()));
    QVERIFY(html.contains(fixture.fingerprint));
    QVERIFY(html.contains(QStringLiteral("127.0.0.9")));
    QVERIFY(html.contains(QStringLiteral("Ann Fitter")) && html.contains(QStringLiteral("Bob Owner")));
    // The reading and the RSSI in the language's form.
    const QLocale locale(texts[TextId::ReadingLocale]);
    QVERIFY2(html.contains(QStringLiteral("28504") + locale.decimalPoint() + QStringLiteral("27")),
             qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("-67 dBm")));
    // The switched-off and the keyless meters named.
    QVERIFY(html.contains(
        texts[TextId::ReportSwitchedOff].arg(QStringLiteral("2 (KAM 0x12345679, Cellar)")).toHtmlEscaped()));
    QVERIFY(html.contains(
        texts[TextId::ReportKeyless].arg(QStringLiteral("3 (KAM 0x1234567A, Flat 3)")).toHtmlEscaped()));
    QVERIFY(!html.contains(texts[TextId::ReportNeverUpdated].toHtmlEscaped()));
    verifyNoKey(html.toUtf8());
}

void TstReport::csvAndJsonCarryTheFacts() {
    const Fixture fixture;
    const ReportModel model = fixture.model();
    const QJsonObject json = reportJson(model);
    QCOMPARE(json.value(QStringLiteral("configuration")).toString(), QStringLiteral("Plant"));
    const QJsonArray meters = json.value(QStringLiteral("meters")).toArray();
    QCOMPARE(meters.size(), 3);
    const QJsonObject first = meters[0].toObject();
    QCOMPARE(first.value(QStringLiteral("key")).toString(), fixture.fingerprint);
    QCOMPARE(meters[2].toObject().value(QStringLiteral("key")).toString(), QStringLiteral("none"));
    const QJsonObject verified = first.value(QStringLiteral("verified")).toObject();
    QCOMPARE(verified.value(QStringLiteral("verdict")).toString(), QStringLiteral("correct"));
    QCOMPARE(verified.value(QStringLiteral("rssi")).toInt(), -67);
    QCOMPARE(verified.value(QStringLiteral("time")).toString(), QStringLiteral("2027-01-02T11:15:00Z"));
    QCOMPARE(json.value(QStringLiteral("history_unreadable_entries")).toInt(), 2);
    QCOMPARE(json.value(QStringLiteral("switched_off_rows")).toArray(), QJsonArray({2}));
    QCOMPARE(json.value(QStringLiteral("last_update")).toObject().value(QStringLiteral("verdict")).toString(),
             QStringLiteral("success"));
    verifyNoKey(QJsonDocument(json).toJson());

    const QByteArray csv = reportCsv(model);
    QVERIFY(csv.startsWith("section,row,field,value\r\n"));
    QVERIFY(csv.contains("meter,1,key," + fixture.fingerprint.toLatin1() + "\r\n"));
    QVERIFY(csv.contains("meter,1,verified_rssi,-67\r\n"));
    QVERIFY(csv.contains("meter,3,key,none\r\n"));
    QVERIFY(csv.contains("report,,notes,Meter 3 behind the boiler\r\n"));
    QVERIFY(csv.contains("report,,history_unreadable_entries,2\r\n"));
    verifyNoKey(csv);
    // Nor in the journal.
    verifyNoKey(TestUtil::readFile(HistoryJournal(fixture.paths.projectDir).path()));
}

void TstReport::aConfigurationNeverUpdatedSaysSo() {
    const Fixture fixture(false);
    const LanguageTable &t = LanguageTable::english();
    const QString html = reportHtml(fixture.model(), t);
    QVERIFY(html.contains(t[TextId::ReportNeverUpdated].toHtmlEscaped()));
    QVERIFY(html.contains(t[TextId::ReportNeverChecked].toHtmlEscaped()));
    QVERIFY(html.contains(t[TextId::ReportNeverListened].toHtmlEscaped()));
    QVERIFY(!html.contains(QStringLiteral("could not be read")));
    // The meters are listed all the same, each "not verified".
    QCOMPARE(html.count(t[TextId::ReportNotVerified]), 2);
}

void TstReport::aHugeHistoryIsNamedNotRead() {
    const Fixture fixture(false);
    QFile file(HistoryJournal(fixture.paths.projectDir).path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(100 * 1024 * 1024));
    file.close();
    const ReportModel model = fixture.model();
    QVERIFY(model.history.isEmpty());
    QVERIFY2(model.historyProblem.contains(QStringLiteral("larger than 16 MiB")),
             qPrintable(model.historyProblem));
    QVERIFY(reportHtml(model, LanguageTable::english()).contains(model.historyProblem.toHtmlEscaped()));
}

void TstReport::anUnwritablePathLeavesNoFile() {
    const Fixture fixture;
    QTemporaryDir out;
    TestUtil::writeFile(out.filePath(QStringLiteral("plain")), "x");
    // A folder that is a file: the system says why.
    QString error;
    const QString path = out.filePath(QStringLiteral("plain/report.html"));
    QVERIFY(!writeReport(fixture.model(), ReportFormat::Html, path, LanguageTable::english(), &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(error.contains(TestUtil::notAFolder()), qPrintable(error));
    // Into a folder that is there: whole, and nothing else beside it.
    const QString good = out.filePath(QStringLiteral("report.json"));
    QVERIFY2(writeReport(fixture.model(), ReportFormat::Json, good, LanguageTable::english(), &error),
             qPrintable(error));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({QStringLiteral("plain"), QStringLiteral("report.json")}));
    QVERIFY(QJsonDocument::fromJson(TestUtil::readFile(good)).isObject());
}

void TstReport::theFormatFollowsTheName() {
    QCOMPARE(reportFormatOfPath(QStringLiteral("/x/a.PDF")), std::optional(ReportFormat::Pdf));
    QCOMPARE(reportFormatOfPath(QStringLiteral("a.htm")), std::optional(ReportFormat::Html));
    QCOMPARE(reportFormatOfPath(QStringLiteral("a.csv")), std::optional(ReportFormat::Csv));
    QCOMPARE(reportFormatOfPath(QStringLiteral("a.json")), std::optional(ReportFormat::Json));
    QVERIFY(!reportFormatOfPath(QStringLiteral("a.txt")));
    QVERIFY(reportUsesLetter(QLocale(QLocale::English, QLocale::UnitedStates)));
    QVERIFY(!reportUsesLetter(QLocale(QLocale::German, QLocale::Germany)));
    QVERIFY(!reportUsesLetter(QLocale(QLocale::English, QLocale::UnitedKingdom)));
}

QTEST_GUILESS_MAIN(TstReport)
#include "tst_report.moc"
