#include "tests/support/TestUtil.h"
#include "app/ConfigList.h"
#include "app/ConfigName.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

class TestConfigName : public QObject {
    Q_OBJECT
private slots:
    void create_data();
    void create();
    void existingNameInAnyCase();
    void listing();
    void search_data();
    void search();
};

void TestConfigName::create_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("refusal");
    QTest::newRow("plain") << "A1" << 0;
    QTest::newRow("blanks inside") << "Plant 7 north" << 0;
    QTest::newRow("leading blank") << " Plant" << 0;
    QTest::newRow("non-ASCII") << QStringLiteral("Zähler-Süd") << 0;
    QTest::newRow("empty") << "" << ConfigName::EmptyEntry;
    QTest::newRow("asterisk") << "A*" << ConfigName::InvalidEntry;
    QTest::newRow("slash") << "a/b" << ConfigName::InvalidEntry;
    QTest::newRow("backslash") << "a\\b" << ConfigName::InvalidEntry;
    QTest::newRow("dot") << "." << ConfigName::InvalidEntry;
    QTest::newRow("dot dot") << ".." << ConfigName::InvalidEntry;
    QTest::newRow("climbs out") << "../x" << ConfigName::InvalidEntry;
    QTest::newRow("trailing dot") << "Plant." << ConfigName::InvalidEntry;
    QTest::newRow("trailing blank") << "Plant " << ConfigName::InvalidEntry;
    QTest::newRow("only blanks") << "   " << ConfigName::InvalidEntry;
    QTest::newRow("control character") << "a\tb" << ConfigName::InvalidEntry;
    QTest::newRow("colon") << "c:x" << ConfigName::InvalidEntry;
    QTest::newRow("quote") << "a\"b" << ConfigName::InvalidEntry;
    QTest::newRow("angle") << "a<b" << ConfigName::InvalidEntry;
    QTest::newRow("bar") << "a|b" << ConfigName::InvalidEntry;
    QTest::newRow("question mark") << "a?" << ConfigName::InvalidEntry;
}

void TestConfigName::create() {
    QFETCH(QString, name);
    QFETCH(int, refusal);
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    QVERIFY(QDir().mkpath(projects));
    QCOMPARE(ConfigName::create(projects, name), refusal);
    const QStringList created =
        QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (refusal == 0) {
        QCOMPARE(created, QStringList{name});
        QVERIFY(QFileInfo(projects + "/" + name + "/bin").isDir());
    } else {
        QVERIFY2(created.isEmpty(), qPrintable(created.join(',')));
        QVERIFY(!QFileInfo::exists(folder.file("x")));
    }
}

void TestConfigName::existingNameInAnyCase() {
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    QVERIFY(QDir().mkpath(projects + "/Plant"));
    QCOMPARE(ConfigName::create(projects, "Plant"), ConfigName::ExistsEntry);
    QCOMPARE(ConfigName::create(projects, "PLANT"), ConfigName::ExistsEntry);
    QCOMPARE(ConfigName::create(projects, "plant"), ConfigName::ExistsEntry);
    // A file of that name is no configuration, but the folder cannot be made.
    folder.write("PROJECTS/notes", "x");
    QCOMPARE(ConfigName::create(projects, "notes"), ConfigName::InvalidEntry);
    QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"notes", "Plant"}));
}

void TestConfigName::listing() {
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    for (const char *dir : {"beta", "Alpha", "gamma", "ALPHA2", ".hidden", "Beta2"})
        QVERIFY(QDir().mkpath(projects + "/" + dir));
    folder.write("PROJECTS/file.xml", "<x/>");
    QCOMPARE(ConfigList::Load_Existing_Configuration(projects),
             (QStringList{"Alpha", "ALPHA2", "beta", "Beta2", "gamma"}));
    QCOMPARE(ConfigList::Load_Existing_Configuration(folder.file("missing")), QStringList());
}

void TestConfigName::search_data() {
    QTest::addColumn<QString>("snc");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << "A1" << 1;
    QTest::newRow("other case") << "a1" << 1;
    QTest::newRow("first of two equal") << "b" << 2;
    QTest::newRow("non-ASCII case differs") << QStringLiteral("ÄRGER") << -1;
    QTest::newRow("non-ASCII same") << QStringLiteral("ärger") << 0;
    QTest::newRow("prefix only") << "A" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestConfigName::search() {
    QFETCH(QString, snc);
    QFETCH(int, index);
    const QStringList names{QStringLiteral("ärger"), "A1", "B", "b"};
    QCOMPARE(ConfigList::Search_Open_Conf(names, snc), index);
}

QTEST_GUILESS_MAIN(TestConfigName)
#include "tst_configname.moc"
