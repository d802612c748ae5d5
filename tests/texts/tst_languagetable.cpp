#include "tests/support/TestUtil.h"
#include "i18n/LanguageFile.h"
#include "settings/AppPaths.h"
#include "settings/ProgramSettings.h"
#include "texts/LanguageTable.h"

#include <QStringEncoder>
#include <QtTest>

class TestLanguageTable : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void lineRules_data();
    void lineRules();
    void laterLineWins();
    void encodings_data();
    void encodings();
    void windows1252Ends();
    void loadLanguage_data();
    void loadLanguage();
    void unreadableFileKeepsDefaults();
};

static const QChar P(0x00B6);

void TestLanguageTable::defaults() {
    LanguageTable t;
    QCOMPARE(t.size(), 0);
    t.loadDefaults();
    QCOMPARE(t.size(), TextCount);
    QCOMPARE(t.entries().at(0), QStringLiteral("Begin"));
    QCOMPARE(t.entries().at(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(t.entries().at(44), QStringLiteral(" / "));
    QCOMPARE(t.entries().at(123), QStringLiteral("Error row "));
    QCOMPARE(t.entries().at(146), QStringLiteral("Radio Channel"));
    // Entries that windows join with other text keep their blanks.
    const QList<int> blanked = {9, 11, 22, 23, 24, 42, 43, 44, 54, 55, 58, 77, 83, 123, 144};
    for (int i = 0; i < t.size(); ++i) {
        const QString s = t.entries().at(i);
        const bool hasEdgeBlank = !s.isEmpty() && (s.front() == u' ' || s.back() == u' ');
        QVERIFY2(hasEdgeBlank == blanked.contains(i), qPrintable(QString::number(i)));
    }
}

void TestLanguageTable::lineRules_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");   // entry that changes, -1: none
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "STR 17 = Update Device" << 17 << "Update Device";
    QTest::newRow("leading blanks and comment") << "   STR 20 = Set Communication /#/ button" << 20
                                                << "Set Communication";
    QTest::newRow("pilcrows keep blanks") << QString("STR 44 = %1 / %1").arg(P) << 44 << " / ";
    QTest::newRow("pilcrow trailing blank") << QString("STR 9 = %1None Configuration Opened %1").arg(P) << 9
                                            << "None Configuration Opened ";
    QTest::newRow("two pilcrows: empty") << QString("STR 22 = %1%1").arg(P) << 22 << "";
    QTest::newRow("text after second pilcrow dropped") << QString("STR 5 = %1a b%1 tail").arg(P) << 5 << "a b";
    QTest::newRow("comment after closing pilcrow") << QString("STR 5 = %1 x %1 /#/ note").arg(P) << 5 << " x ";
    QTest::newRow("equals inside text") << "STR 5 = a = b" << 5 << "a = b";
    QTest::newRow("blanks before index") << "STR   6 = six" << 6 << "six";
    QTest::newRow("hex index") << "STR $10 = sixteen" << 16 << "sixteen";
    QTest::newRow("first and last index") << "STR 0 = zero" << 0 << "zero";
    QTest::newRow("last index") << "STR 146 = last" << 146 << "last";
    QTest::newRow("no blank before equals") << "STR12=twelve" << 12 << "twelve";
    QTest::newRow("tabs trimmed") << "\tSTR 7 =\tseven\t" << 7 << "seven";
    QTest::newRow("nothing after equals") << "STR 30 =" << -1 << "";
    QTest::newRow("blanks after equals") << "STR 30 =    " << -1 << "";
    QTest::newRow("comment only") << "STR 5 = /#/ remark only" << -1 << "";
    QTest::newRow("index past the last entry") << QStringLiteral("STR %1 = text").arg(TextCount) << -1 << "";
    QTest::newRow("index -1") << "STR -1 = text" << -1 << "";
    QTest::newRow("index not a number") << "STR 1a = text" << -1 << "";
    QTest::newRow("small letters") << "str 5 = text" << -1 << "";
    QTest::newRow("no equals") << "STR 5 text" << -1 << "";
    QTest::newRow("heading") << "[Deutsch]" << -1 << "";
    QTest::newRow("empty line") << "" << -1 << "";
    // A longer text would make its window wider than any screen.
    QTest::newRow("value at the length limit")
        << "STR 8 = " + QString(LanguageTable::MaxEntryLength, u'w') << 8 << QString(LanguageTable::MaxEntryLength, u'w');
    QTest::newRow("value one over the length limit")
        << "STR 8 = " + QString(LanguageTable::MaxEntryLength + 1, u'w') << -1 << "";
}

void TestLanguageTable::lineRules() {
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, text);
    LanguageTable t;
    t.loadDefaults();
    t.applyText(line);
    QCOMPARE(t.size(), TextCount);
    for (int i = 0; i < TextCount; ++i) {
        const QString expected = i == index ? text : LanguageTable::defaults().at(i);
        QCOMPARE(t.entries().at(i), expected);
    }
    const LanguageLine parsed = LanguageTable::parseLine(line);
    QCOMPARE(parsed.kind == LanguageLine::Entry, index >= 0);
}

void TestLanguageTable::laterLineWins() {
    LanguageTable t;
    t.loadDefaults();
    t.applyText("STR 20 = first\r\nSTR 5 = /#/ only a remark\nSTR 20 = second\rSTR 21 = third");
    QCOMPARE(t.entries().at(20), QStringLiteral("second"));
    QCOMPARE(t.entries().at(21), QStringLiteral("third"));
    QCOMPARE(t.entries().at(5), QStringLiteral("Step 5"));
}

// The same texts in every encoding a translator's editor may save.
static const QString Sample = QString("; Deutsch\r\nSTR 15 = Neue Konfiguration\r\nSTR 44 = %1 / %1\r\n"
                                      "STR 17 = Gerät aktualisieren /#/ Schritt 4\r\nSTR 53 = Café “€”\r\n")
                                  .arg(P);

void TestLanguageTable::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    auto encode = [](QStringConverter::Encoding e) {
        QStringEncoder encoder(e);
        return QByteArray(encoder.encode(Sample));
    };
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" + encode(QStringConverter::Utf8));
    QTest::newRow("UTF-8 without mark") << encode(QStringConverter::Utf8);
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE" + encode(QStringConverter::Utf16LE));
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF" + encode(QStringConverter::Utf16BE));
    // Windows-1252 by hand: the pilcrow is B6, the euro sign 80, the quotes 93 and 94.
    QByteArray latin1;
    for (QChar c : Sample) {
        if (c == QChar(0x20AC))
            latin1 += '\x80';
        else if (c == QChar(0x201C))
            latin1 += '\x93';
        else if (c == QChar(0x201D))
            latin1 += '\x94';
        else
            latin1 += char(c.unicode());
    }
    QTest::newRow("Windows-1252") << latin1;
}

void TestLanguageTable::encodings() {
    QFETCH(QByteArray, bytes);
    TestUtil::ProgramFolder folder;
    folder.write("Deutsch.lng", bytes);
    LanguageTable t;
    t.loadDefaults();
    QVERIFY(LanguageFile::read(t, folder.file("Deutsch.lng")));
    QCOMPARE(t.entries().at(15), QStringLiteral("Neue Konfiguration"));
    QCOMPARE(t.entries().at(44), QStringLiteral(" / "));
    QCOMPARE(t.entries().at(17), QStringLiteral("Gerät aktualisieren"));
    QCOMPARE(t.entries().at(53), QStringLiteral("Café “€”"));
    QCOMPARE(t.entries().at(16), QStringLiteral("Open Configuration"));
}

// Both ends of the range where Windows-1252 differs from Latin-1.
void TestLanguageTable::windows1252Ends() {
    QCOMPARE(LanguageTable::decode(QByteArray::fromHex("809F")), QStringLiteral("\u20AC\u0178"));
}

void TestLanguageTable::loadLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("englishFile");
    QTest::addColumn<QString>("expectedLanguage");
    QTest::addColumn<QString>("entry15");
    QTest::addColumn<QString>("entry16");

    QTest::newRow("file present") << "Deutsch" << true << "Deutsch" << "Neu" << "Open Configuration";
    QTest::newRow("missing: English.lng") << "Klingon" << true << "English" << "New (en)" << "Open (en)";
    QTest::newRow("missing: built-in") << "Klingon" << false << "English" << "New Configuration"
                                       << "Open Configuration";
    QTest::newRow("name with a path") << "../LANGUAGE/Deutsch" << true << "English" << "New (en)" << "Open (en)";
    QTest::newRow("absolute name") << "/etc/passwd" << false << "English" << "New Configuration"
                                   << "Open Configuration";
}

void TestLanguageTable::loadLanguage() {
    QFETCH(QString, language);
    QFETCH(bool, englishFile);
    TestUtil::ProgramFolder folder;
    AppPaths paths = AppPaths::fromProgramDir(folder.path());
    paths.createStandardFolders();
    folder.write("LANGUAGE/Deutsch.lng", "STR 15 = Neu\n");
    if (englishFile)
        folder.write("LANGUAGE/English.lng", "STR 15 = New (en)\nSTR 16 = Open (en)\n");

    ProgramSettings settings;
    LanguageTable t;
    // A language that set more entries first: nothing of it may survive the next load.
    settings.language = QStringLiteral("Other");
    folder.write("LANGUAGE/Other.lng", "STR 16 = Aprire\nSTR 0 = Inizio\n");
    LanguageFile::load(t, settings, paths);
    QCOMPARE(t.entries().at(0), QStringLiteral("Inizio"));

    settings.language = language;
    LanguageFile::load(t, settings, paths);
    QTEST(settings.language, "expectedLanguage");
    QTEST(t.entries().at(15), "entry15");
    QTEST(t.entries().at(16), "entry16");
    QCOMPARE(t.entries().at(0), QStringLiteral("Begin"));
    QCOMPARE(t.size(), TextCount);
}

void TestLanguageTable::unreadableFileKeepsDefaults() {
    TestUtil::ProgramFolder folder;
    LanguageTable t;
    t.loadDefaults();
    QString error;
    QVERIFY(!LanguageFile::read(t, folder.file("none.lng"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(t.entries(), LanguageTable::defaults());
}

QTEST_GUILESS_MAIN(TestLanguageTable)
#include "tst_languagetable.moc"
