#include "tests/support/TestUtil.h"
#include "i18n/LanguageFile.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QImage>
#include <QtTest>

// Every language file shipped in i18n/languages, as the build puts it into the program folder.
class TestShippedLanguages : public QObject {
    Q_OBJECT
private slots:
    void everyEntrySet_data();
    void everyEntrySet();
    void englishSpelling();
    void neutralFlag();
};

void TestShippedLanguages::everyEntrySet_data() {
    QTest::addColumn<QString>("language");
    const QStringList files = QDir(QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages"))
                                  .entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("English.lng")));
    QVERIFY(files.size() >= 4);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

void TestShippedLanguages::everyEntrySet() {
    QFETCH(QString, language);
    const QString source =
        QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages/") + language + QStringLiteral(".lng");
    const QString programDir = QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE/");
    const QByteArray bytes = TestUtil::readFile(source);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(TestUtil::readFile(programDir + language + QStringLiteral(".lng")), bytes);

    // The checker: every line sets an entry, and all of them are set.
    const TestUtil::RunResult run =
        TestUtil::runCli({QStringLiteral("lang"), QStringLiteral("check"), source});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.last(), QStringLiteral("%1 entry lines (%1 of %1 entries set), 0 lines ignored").arg(TextCount).toUtf8());
    for (const QByteArray &line : lines)
        QVERIFY2(!line.contains("ignored:"), line.constData());

    // The blanks that windows rely on when they join texts survive the translation.
    LanguageTable table;
    table.loadDefaults();
    QVERIFY(LanguageFile::read(table, source));
    QCOMPARE(table.size(), LanguageTable::DefaultCount);
    const QStringList &defaults = LanguageTable::defaults();
    for (int i = 0; i < defaults.size(); ++i) {
        const QString &text = table.entries().at(i);
        if (defaults.at(i).startsWith(u' '))
            QVERIFY2(text.startsWith(u' '), qPrintable(QStringLiteral("entry %1: \"%2\"").arg(i).arg(text)));
        if (defaults.at(i).endsWith(u' '))
            QVERIFY2(text.endsWith(u' '), qPrintable(QStringLiteral("entry %1: \"%2\"").arg(i).arg(text)));
    }
    // A translation keeps every placeholder of its entry.
    for (int i = 0; i < defaults.size(); ++i) {
        for (const char *mark : {"%1", "%2", "%3"})
            QVERIFY2(defaults.at(i).contains(QLatin1String(mark)) == table.entries().at(i).contains(QLatin1String(mark)),
                     qPrintable(QStringLiteral("entry %1: \"%2\"").arg(i).arg(table.entries().at(i))));
    }

    const QImage flag(programDir + language + QStringLiteral(".bmp"));
    QCOMPARE(flag.size(), QSize(48, 48));
}

// The built-in texts keep the device's wording, slips included; the shipped English file reads as
// good English, each entry in place.
void TestShippedLanguages::englishSpelling() {
    LanguageTable english;
    english.loadDefaults();
    QVERIFY(LanguageFile::read(english, QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages/English.lng")));
    const QStringList &defaults = LanguageTable::defaults();
    const struct {
        TextId id;
        const char *slip;
    } slips[] = {
        {TextId::OpenListLabel, "Avaliable"},
        {TextId::UpdateCaption, "Etherner"},
        {TextId::MainNoneOpened, "None Configuration"},
        {TextId::UpdateCheckConnection, "Connection the device"},
        {TextId::UpdateReadFirmware, "when finish"},
        {TextId::UpdateReadConfiguration, "when finish"},
        {TextId::CommSubnetMask, "SUBNET"},
        {TextId::CommErrorMask1, "SUBNET"},
        {TextId::MainUseStep1, "Step1"},
        {TextId::UpdateCheckAddress, "Ip Address"},
        {TextId::AccessErrorManufacturerId, "Manufacturer Id"},
        {TextId::AccessDeleteRowQuestion, "Are you sure to"},
        {TextId::NewNameNotValid, "Name project"},
    };
    for (const auto &[id, slip] : slips) {
        QVERIFY2(defaults.at(int(id)).contains(QLatin1String(slip)), slip);
        QVERIFY2(!english[id].contains(QLatin1String(slip)), qPrintable(english[id]));
    }
    // Nowhere else either.
    for (const QString &text : english.entries())
        for (const char *slip : {"Avaliable", "Etherner", "when finish", "SUBNET", "Error Ethernet!!"})
            QVERIFY2(!text.contains(QLatin1String(slip)), qPrintable(text));
    // Entries a window joins keep their blanks and meaning: only wording changed.
    QCOMPARE(english[TextId::MainNoneOpened].back(), u' ');
    QCOMPARE(english[TextId::AccessDeleteRowQuestion].back(), u' ');
    QCOMPARE(english[TextId::OptionsChangeLanguageFrom], defaults.at(int(TextId::OptionsChangeLanguageFrom)));
}

void TestShippedLanguages::neutralFlag() {
    const QImage flag(QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE/DefaultFlag.bmp"));
    QCOMPARE(flag.size(), QSize(48, 48));
}

QTEST_MAIN(TestShippedLanguages)
#include "tst_shippedlanguages.moc"
