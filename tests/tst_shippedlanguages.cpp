/*
 * Checks the language files of the source tree and their copies in the program folder, which the
 * build must have filled before the tests run. Each .lng file gets a row and goes through the same
 * steps: copied byte for byte, accepted by the command line checker, read into a LanguageTable,
 * and matched by a flag of the same name.
 */
#include "tests/support/TestUtil.h"
#include "common/LanguageTable.h"

#include <QDir>
#include <QImage>
#include <QtTest>

// Every language file shipped in lang/languages, as the build puts it into the program folder.
class TestShippedLanguages : public QObject {
    Q_OBJECT
private slots:
    void everyEntrySet_data();
    void everyEntrySet();
    void neutralFlag();
};

void TestShippedLanguages::everyEntrySet_data() {
    QTest::addColumn<QString>("language");
    const QStringList files = QDir(QStringLiteral(TALVEN_SOURCE_DIR "/lang/languages"))
                                  .entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    // A wrong path gives an empty list and so no row to test; these two checks report that.
    QVERIFY(files.contains(QStringLiteral("English.lng")));
    QVERIFY(files.size() >= 4);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file.chopped(4);
}

void TestShippedLanguages::everyEntrySet() {
    QFETCH(QString, language);
    const QString source =
        QStringLiteral(TALVEN_SOURCE_DIR "/lang/languages/") + language + QStringLiteral(".lng");
    const QString programDir = QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE/");
    const QByteArray bytes = TestUtil::readFile(source);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(TestUtil::readFile(programDir + language + QStringLiteral(".lng")), bytes);

    // The checker: every line sets an entry, and all of them are set.
    const TestUtil::RunResult run =
        TestUtil::runCli({QStringLiteral("lang"), QStringLiteral("check"), source});
    QCOMPARE(run.exitCode, 0);
    // Without trimmed(), a final line break would put an empty element last, in place of the
    // summary.
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.last(), QStringLiteral("%1 entry lines (%1 of %1 entries set), 0 lines ignored").arg(TextCount).toUtf8());
    for (const QByteArray &line : lines)
        QVERIFY2(!line.contains("ignored:"), line.constData());

    // The blanks that windows rely on when they join texts survive the translation.
    LanguageTable table;
    table.loadDefaults();
    QVERIFY(table.readLanguageFile(source));
    QCOMPARE(table.size(), LanguageTable::DefaultCount);
    const QStringList &defaults = LanguageTable::defaults();
    for (int i = 0; i < defaults.size(); ++i) {
        const QString &text = table.entries().at(i);
        // Checked one way only: a default " min" refuses the translation "min", but a translation
        // may add a blank that the default lacks.
        if (defaults.at(i).startsWith(u' '))
            QVERIFY2(text.startsWith(u' '), qPrintable(QStringLiteral("entry %1: \"%2\"").arg(i).arg(text)));
        if (defaults.at(i).endsWith(u' '))
            QVERIFY2(text.endsWith(u' '), qPrintable(QStringLiteral("entry %1: \"%2\"").arg(i).arg(text)));
    }
    // The English file and the built-in defaults must stay equal, so a text changed in one has to
    // be changed in the other.
    if (language == QLatin1String("English"))
        QCOMPARE(table.entries(), defaults);

    // A missing or unreadable file gives a null image of size 0 x 0, so the size check catches
    // that as well.
    const QImage flag(programDir + language + QStringLiteral(".bmp"));
    QCOMPARE(flag.size(), QSize(48, 48));
}

void TestShippedLanguages::neutralFlag() {
    const QImage flag(QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE/DefaultFlag.bmp"));
    QCOMPARE(flag.size(), QSize(48, 48));
}

QTEST_MAIN(TestShippedLanguages)
#include "tst_shippedlanguages.moc"
