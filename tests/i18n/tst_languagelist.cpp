#include "tests/support/TestUtil.h"
#include "i18n/LanguageList.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestLanguageList : public QObject {
    Q_OBJECT
private slots:
    void paging_data();
    void paging();
    void listing();
    void flagFallback();
    void texts();
};

namespace {

QStringList lngFiles(int n) {
    QStringList files;
    for (int i = 0; i < n; ++i)
        files.append(QStringLiteral("L%1.lng").arg(i));
    return files;
}

QStringList names(const LanguagePage &page) {
    QStringList out;
    for (const LanguageSlot &slot : page.shown)
        out.append(slot.name);
    return out;
}

} // namespace

void TestLanguageList::paging_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("afterNext");
    QTest::addColumn<int>("afterPrevious");
    // clang-format off
    QTest::newRow("7 files, page 1") << 7 << 1 << 2 << false << true
                                     << QStringList{"L0", "L1", "L2", "L3", "L4", "L5"} << 2 << 1;
    QTest::newRow("7 files, page 2") << 7 << 2 << 2 << true << false << QStringList{"L6"} << 2 << 1;
    QTest::newRow("6 files")         << 6 << 1 << 1 << false << false
                                     << QStringList{"L0", "L1", "L2", "L3", "L4", "L5"} << 1 << 1;
    QTest::newRow("12 files, page 2") << 12 << 2 << 2 << true << false
                                      << QStringList{"L6", "L7", "L8", "L9", "L10", "L11"} << 2 << 1;
    QTest::newRow("13 files, page 2") << 13 << 2 << 3 << true << true
                                      << QStringList{"L6", "L7", "L8", "L9", "L10", "L11"} << 3 << 1;
    QTest::newRow("one file")        << 1 << 1 << 1 << false << false << QStringList{"L0"} << 1 << 1;
    // No file: "Page 1 / 0", Next shown but going nowhere.
    QTest::newRow("no file")         << 0 << 1 << 0 << false << true << QStringList{} << 1 << 1;
    // clang-format on
}

void TestLanguageList::paging() {
    QFETCH(int, files);
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    QFETCH(QStringList, shown);
    QFETCH(int, afterNext);
    QFETCH(int, afterPrevious);

    const LanguagePage result = LanguageList::languagePage(lngFiles(files), page, QString());
    QCOMPARE(result.number, page);
    QCOMPARE(result.pages, pages);
    QCOMPARE(result.previousVisible, previous);
    QCOMPARE(result.nextVisible, next);
    QCOMPARE(names(result), shown);
    QCOMPARE(LanguageList::nextPage(page, pages), afterNext);
    QCOMPARE(LanguageList::previousPage(page), afterPrevious);
}

void TestLanguageList::listing() {
    TestUtil::ProgramFolder folder;
    for (const char *name : {"deutsch.lng", "English.lng", "Italiano.lng", "français.lng", "Zulu.lng",
                             "ReadOnly.lng", "notes.txt", "Old.lng.bak", "Sub.lng/Inner.lng"})
        folder.write(QString::fromUtf8(name), "STR 0 = x\n");
    QVERIFY(QFile::setPermissions(folder.file(QStringLiteral("ReadOnly.lng")),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Writable by its group only: not read-only, so offered.
    folder.write(QStringLiteral("Group.lng"), "STR 0 = x\n");
    QVERIFY(QFile::setPermissions(folder.file(QStringLiteral("Group.lng")),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::WriteGroup));

    const QStringList files = LanguageList::languageFiles(folder.path());
    const QStringList expected{QStringLiteral("deutsch.lng"),     QStringLiteral("English.lng"),
                               QString::fromUtf8("français.lng"), QStringLiteral("Group.lng"),
                               QStringLiteral("Italiano.lng"),    QStringLiteral("Zulu.lng")};
    QCOMPARE(files, expected);
    // The slot shows the name as the file spells it.
    QCOMPARE(LanguageList::languagePage(files, 1, folder.path()).shown.first().name,
             QStringLiteral("deutsch"));

    QCOMPARE(LanguageList::languageFiles(folder.file(QStringLiteral("missing"))), QStringList());
}

void TestLanguageList::flagFallback() {
    TestUtil::ProgramFolder folder;
    const QString dir = folder.path();
    QCOMPARE(LanguageList::flagFile(dir, QStringLiteral("Deutsch")), QString());
    folder.write(QStringLiteral("DefaultFlag.bmp"), "BM");
    QCOMPARE(QDir::fromNativeSeparators(LanguageList::flagFile(dir, QStringLiteral("Deutsch"))),
             folder.file(QStringLiteral("DefaultFlag.bmp")));
    folder.write(QStringLiteral("Deutsch.bmp"), "BM");
    QCOMPARE(QDir::fromNativeSeparators(LanguageList::flagFile(dir, QStringLiteral("Deutsch"))),
             folder.file(QStringLiteral("Deutsch.bmp")));
}

void TestLanguageList::texts() {
    LanguageTable lang;
    lang.loadDefaults();
    QCOMPARE(LanguageList::changeQuestion(lang, QStringLiteral("English"), QStringLiteral("English")),
             QStringLiteral("Do you want to change the Language from English to English?"));
    QCOMPARE(LanguageList::pageText(lang, 2, 3), QStringLiteral("Page 2 / 3"));
    QCOMPARE(LanguageList::pageText(lang, 1, 0), QStringLiteral("Page 1 / 0"));
    QCOMPARE(LanguageList::selectedText(lang, QStringLiteral("Italiano")),
             QStringLiteral("Selected Language : Italiano"));
}

QTEST_MAIN(TestLanguageList)
#include "tst_languagelist.moc"
