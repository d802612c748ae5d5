#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/TestMain.h"

#include "history/HistoryJournal.h"
#include "history/KeyFingerprint.h"
#include "meters/AccessList.h"
#include "report/ui/ReportWindow.h"
#include "session/AppContext.h"
#include "texts/LanguageTable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

// The report window in every shipped language: its PDF (read back with pdftotext), HTML, CSV and
// JSON from the same core as talvencfg-cli report, with the names and notes typed in.
class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    void savesEveryFormatInTheLanguage_data() { TestUtil::addShippedLanguageRows(); }
    void savesEveryFormatInTheLanguage();
    void aPathThatCannotBeWrittenIsSaid();
};

namespace {

const QStringList KeyCells = {"0xA7", "0x3E", "0x91", "0x5C", "0xD2", "0x08", "0x6B", "0xF4",
                              "0x27", "0xC9", "0x13", "0x8E", "0x50", "0xBD", "0x64", "0x1A"};

QString prepare(const QString &configDir) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = QStringLiteral("0x2C2D");
    row[AccessAddress] = QStringLiteral("0x12345678");
    row[AccessVersion] = QStringLiteral("0x01");
    row[AccessDeviceType] = QStringLiteral("0x07");
    for (int i = 0; i < AccessKeyBytes; ++i)
        row[AccessKey1 + i] = KeyCells[i];
    row[AccessKeyEnable] = QStringLiteral("Y");
    row[AccessMnemonic] = QStringLiteral("Flat 1");
    QString error;
    if (!saveAccessList(QDir(configDir).filePath(QStringLiteral("wMBus_Access.xml")), {row}, &error))
        qFatal("%s", qPrintable(error));
    const HistoryJournal journal(configDir);
    UpdateRecord update;
    update.time = QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
    update.deviceAddress = QStringLiteral("127.0.0.9");
    update.options = {QStringLiteral("configuration")};
    update.verdict = QStringLiteral("success");
    KeyCheckRecord check;
    check.time = QDateTime(QDate(2027, 1, 2), QTime(11, 15), Qt::UTC);
    check.row = 1;
    check.meter = {0x2C2D, 0x12345678, 1, 7};
    check.keyFingerprint = rowKeyFingerprint(row);
    check.verdict = QStringLiteral("correct");
    check.rssi = -67;
    check.reading = {QStringLiteral("volume"), QStringLiteral("28504.27"), QStringLiteral("m³"), {}};
    ListeningRecord listening;
    listening.time = check.time;
    listening.receiver = QStringLiteral("iM871A");
    listening.mode = QStringLiteral("T1");
    listening.metersHeard = 1;
    listening.metersListed = 1;
    for (const QJsonObject &entry : {update.toJson(), check.toJson(), listening.toJson()})
        if (!journal.append(entry, &error))
            qFatal("%s", qPrintable(error));
    TestUtil::appendFile(journal.path(), "torn\n{\n");
    return rowKeyFingerprint(row);
}

QString pdfText(const QString &pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {pdf, QStringLiteral("-")});
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

void verifyNoKey(const QByteArray &bytes) {
    QVERIFY(!bytes.toLower().contains("a73e915cd2086bf4"));
    QVERIFY(!bytes.contains("0xA7") && !bytes.contains("0x3E"));
}

} // namespace

void TestReportWindow::savesEveryFormatInTheLanguage() {
    QFETCH(QString, language);
    QString fingerprint;
    TestUtil::LanguageFixture f(
        language, QStringLiteral("Plant"),
        [&](const TestUtil::ProgramFolder &folder) { fingerprint = prepare(folder.configFolder()); });
    const LanguageTable &t = f.ctx.lang;
    ReportWindow window(f.ctx, nullptr);
    window.show();
    QVERIFY2(TestUtil::layoutProblems(&window).isEmpty(),
             qPrintable(TestUtil::layoutProblems(&window).join(u'\n')));
    for (const char *name : {"E_Installer", "E_Customer", "M_Notes", "Btn_Save_PDF", "Btn_Save_HTML",
                             "Btn_Save_CSV", "Btn_Save_JSON", "Btn_Close"})
        QVERIFY2(!TestUtil::child<QWidget>(window, QLatin1String(name))->accessibleName().isEmpty(), name);
    QCOMPARE(TestUtil::child<QPushButton>(window, "Btn_Save_PDF")->text(), t[TextId::ReportSavePdf]);
    TestUtil::child<QLineEdit>(window, "E_Installer")->setText(QStringLiteral("Ann Fitter"));
    TestUtil::child<QLineEdit>(window, "E_Customer")->setText(QStringLiteral("Bob Owner"));
    TestUtil::child<QPlainTextEdit>(window, "M_Notes")->setPlainText(QStringLiteral("boiler room"));

    QTemporaryDir out;
    MessageRecorder messages;
    for (const ReportFormat format :
         {ReportFormat::Pdf, ReportFormat::Html, ReportFormat::Csv, ReportFormat::Json}) {
        const QString path = out.filePath(QStringLiteral("report.") + reportFormatName(format));
        QVERIFY(window.saveAs(format, path));
        QCOMPARE(messages.boxes.constLast().text,
                 t[TextId::ReportSavedAs].arg(QDir::toNativeSeparators(path)));
        const QByteArray bytes = TestUtil::readFile(path);
        verifyNoKey(bytes);
        QVERIFY(bytes.contains(format == ReportFormat::Pdf ? QByteArray("%PDF-") : fingerprint.toLatin1()));
        if (format != ReportFormat::Pdf)
            QVERIFY(bytes.contains("Ann Fitter"));
    }
    // A copy for the documentation's pictures of the first page (docs/screenshots, pdftoppm).
    if (const QString keep = qEnvironmentVariable("TALVEN_REPORT_COPY_DIR"); !keep.isEmpty())
        QFile::copy(out.filePath(QStringLiteral("report.pdf")),
                    QDir(keep).filePath(language + QStringLiteral(".pdf")));
    const QString text = pdfText(out.filePath(QStringLiteral("report.pdf")));
    if (text.isEmpty())
        QSKIP("pdftotext (poppler-utils, scripts/setup.sh) is not installed");
    const QLocale locale(t[TextId::ReadingLocale]);
    for (const QString &expected :
         {t[TextId::ReportTitle], t[TextId::ReportDeviceSettings], t[TextId::ReportMeters], fingerprint,
          t[TextId::ReportKeyCorrect], t[TextId::ReportUnreadableEntries].arg(2),
          t[TextId::ReportPage].arg(1).arg(1),
          QStringLiteral("28504") + locale.decimalPoint() + QStringLiteral("27"),
          QStringLiteral("Ann Fitter"), QStringLiteral("Bob Owner"), QStringLiteral("boiler room"),
          QStringLiteral("TalvenCfg")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    verifyNoKey(text.toUtf8());
}

void TestReportWindow::aPathThatCannotBeWrittenIsSaid() {
    TestUtil::LanguageFixture f(QStringLiteral("Deutsch"));
    ReportWindow window(f.ctx, nullptr);
    QTemporaryDir out;
    TestUtil::writeFile(out.filePath(QStringLiteral("plain")), "x");
    MessageRecorder messages;
    const QString path = out.filePath(QStringLiteral("plain/report.pdf"));
    QVERIFY(!window.saveAs(ReportFormat::Pdf, path));
    QCOMPARE(messages.boxes.size(), 1);
    QVERIFY2(messages.boxes[0].text.startsWith(
                 f.ctx.lang[TextId::ReportWriteFailed].arg(QDir::toNativeSeparators(path), QString())),
             qPrintable(messages.boxes[0].text));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

TALVEN_TEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
