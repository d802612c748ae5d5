#include "meters/AccessImport.h"

#include "i18n/LanguageFile.h"
#include "meters/AccessCsv.h"
#include "tests/support/TestUtil.h"

#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Importing and exporting the access list as a CSV file: the one road of `meters import/export`
// and of wM-Bus Access, its outcome for each mode and its refusals in the user's language.
class TestAccessImport : public QObject {
    Q_OBJECT
private slots:
    void previewByMode_data();
    void previewByMode();
    void refusalsInTheUsersLanguage_data();
    void refusalsInTheUsersLanguage();
    void unreadableFiles_data();
    void unreadableFiles();
    void exportTakesTheListedMeters();
};

namespace {

const QByteArray Header("Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n");

AccessRow meterRow(const QString &manufacturer, const QString &address, const QString &mnemonic) {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = manufacturer;
    row[AccessAddress] = address;
    row[AccessVersion] = QStringLiteral("0x01");
    row[AccessDeviceType] = QStringLiteral("0x07");
    row[AccessKeyEnable] = QStringLiteral("N");
    row[AccessMnemonic] = mnemonic;
    return row;
}

// The shipped language `language` over the built-in texts.
LanguageTable shippedTable(const QString &language) {
    LanguageTable table;
    table.loadDefaults();
    if (language != QLatin1String("English")) {
        QString error;
        if (!LanguageFile::read(table,
                                QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages/") + language +
                                    QStringLiteral(".lng"),
                                &error))
            qFatal("%s", qPrintable(error));
    }
    return table;
}

void addLanguageRows() {
    QTest::addColumn<QString>("language");
    for (const char *language : {"English", "Deutsch", "Français", "Italiano"})
        QTest::newRow(language) << QString::fromUtf8(language);
}

} // namespace

void TestAccessImport::previewByMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("mnemonics");
    QTest::newRow("append") << int(AccessImport::Mode::Append)
                            << QStringList{QStringLiteral("kept"), QStringLiteral("one"),
                                           QStringLiteral("two")};
    QTest::newRow("replace") << int(AccessImport::Mode::Replace)
                             << QStringList{QStringLiteral("one"), QStringLiteral("two")};
}

// Appending keeps the list's meters first; replacing drops them. The meters read are the file's,
// with their lines.
void TestAccessImport::previewByMode() {
    QFETCH(int, mode);
    QFETCH(QStringList, mnemonics);
    const QByteArray bytes = Header + "Y,KAM,0x11111111,1,7,,N,one\r\n\r\nY,KAM,0x22222222,1,7,,N,two\r\n";
    const QList<AccessRow> listed{
        meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x33333333"), QStringLiteral("kept"))};
    const AccessImport::Preview preview = AccessImport::preview(bytes, listed, AccessImport::Mode(mode));
    QVERIFY2(preview.accepted(), qPrintable(preview.problems.join(u'\n')));
    QCOMPARE(preview.meters.size(), 2);
    QCOMPARE(preview.meters[0].line, 2);
    QCOMPARE(preview.meters[1].line, 4);
    QStringList got;
    for (const AccessRow &row : preview.rows)
        got << row[AccessMnemonic];
    QCOMPARE(got, mnemonics);
    QCOMPARE(preview.rows.constLast()[AccessManufacturerId], QStringLiteral("0x2C2D"));
}

// Every refusal of a line names it and is worded in the table given; nothing comes in then.
void TestAccessImport::refusalsInTheUsersLanguage_data() {
    addLanguageRows();
}
void TestAccessImport::refusalsInTheUsersLanguage() {
    QFETCH(QString, language);
    const LanguageTable texts = shippedTable(language);
    const QList<AccessRow> listed{
        meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x11111111"), QStringLiteral("kept"))};
    // Line 3: a key of the wrong length; line 4: the meter of the list's row 1.
    const QByteArray bytes =
        Header + "Y,KAM,0x22222222,1,7,,N,two\r\nY,KAM,0x33333333,1,7,00112233,Y,three\r\n";
    AccessImport::Preview preview = AccessImport::preview(bytes, listed, AccessImport::Mode::Append, texts);
    QVERIFY(!preview.accepted());
    QVERIFY(preview.rows.isEmpty());
    QCOMPARE(preview.meters.size(), 2); // shown, though refused
    QCOMPARE(preview.problems,
             QStringList{texts[TextId::CsvLineProblem].arg(3).arg(texts[TextId::CsvBadKey])});

    const QByteArray twice = Header + "Y,KAM,0x11111111,1,7,,N,again\r\n";
    preview = AccessImport::preview(twice, listed, AccessImport::Mode::Append, texts);
    QCOMPARE(preview.problems, QStringList{texts[TextId::CsvSameMeter].arg(
                                   texts[TextId::CsvFileLine].arg(2), texts[TextId::CsvListRow].arg(1))});
    // Replacing the list, the same file is taken.
    QVERIFY(AccessImport::preview(twice, listed, AccessImport::Mode::Replace, texts).accepted());

    // A file in UTF-16 without its mark.
    const QByteArray utf16(reinterpret_cast<const char *>(u"Enable,ManufacturerID\r\n"), 46);
    preview = AccessImport::preview(utf16, {}, AccessImport::Mode::Replace, texts);
    QCOMPARE(preview.problems, QStringList{texts[TextId::CsvUtf16WithoutMark]});
    // No English words but the columns' names outside English.
    if (language != QLatin1String("English")) {
        QVERIFY(texts[TextId::CsvBadKey] != LanguageTable::english()[TextId::CsvBadKey]);
        QVERIFY(texts[TextId::CsvUtf16WithoutMark] != LanguageTable::english()[TextId::CsvUtf16WithoutMark]);
    }
}

void TestAccessImport::unreadableFiles_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("kind");
    for (const char *language : {"English", "Deutsch", "Français", "Italiano"})
        for (const char *kind : {"missing", "folder", "pipe", "oversize"})
            QTest::addRow("%s, %s", language, kind)
                << QString::fromUtf8(language) << QString::fromLatin1(kind);
}

// The reason alone, in the table's words: a missing file, a folder, a pipe, a file too large.
void TestAccessImport::unreadableFiles() {
    QFETCH(QString, language);
    QFETCH(QString, kind);
    const LanguageTable texts = shippedTable(language);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meters.csv"));
    QString expected;
    if (kind == QLatin1String("missing")) {
        expected = texts[TextId::AccessCsvMissing];
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("meters.csv")));
        expected = texts[TextId::AccessCsvFolder];
    } else if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        expected = texts[TextId::ReadNotRegular];
#else
        QSKIP("no named pipes here");
#endif
    } else {
        TestUtil::writeFile(path, Header + QByteArray(AccessCsv::MaxFileSize, ' '));
        expected = texts[TextId::AccessCsvTooLarge].arg(QStringLiteral("1 MiB"));
    }
    QByteArray bytes("left over");
    QString error;
    QVERIFY(!AccessImport::readFile(path, &bytes, &error, texts));
    QCOMPARE(error, expected);
    QVERIFY(bytes.isEmpty());
}

// The list ends at its first row without a manufacturer: what is below it is not exported, as
// `meters export` reads the list.
void TestAccessImport::exportTakesTheListedMeters() {
    const QList<AccessRow> rows{
        meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x11111111"), QStringLiteral("a")), AccessRow{},
        meterRow(QStringLiteral("0x2C2D"), QStringLiteral("0x22222222"), QStringLiteral("b"))};
    QCOMPARE(AccessImport::listedMeters(rows).size(), 1);
    QByteArray exported;
    QByteArray expected;
    QString error;
    QVERIFY(AccessImport::exportBytes(rows, false, &exported, &error));
    QVERIFY(AccessCsv::toCsv(rows.mid(0, 1), false, &expected, &error));
    QCOMPARE(exported, expected);
    // And what it writes imports as it was.
    const AccessImport::Preview back = AccessImport::preview(exported, {}, AccessImport::Mode::Replace);
    QVERIFY(back.accepted());
    QCOMPARE(back.rows, rows.mid(0, 1));
}

QTEST_GUILESS_MAIN(TestAccessImport)
#include "tst_accessimport.moc"
