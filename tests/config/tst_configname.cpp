#include "tests/support/TestUtil.h"
#include "config/ConfigList.h"
#include "config/ConfigName.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

class TestConfigName : public QObject {
    Q_OBJECT
private slots:
    void create_data();
    void create();
    void existingNameInAnyCase();
    void creationFailure_data();
    void creationFailure();
    void racingCreationIsAnExistingName_data();
    void racingCreationIsAnExistingName();
    void parallelCreationsOfOneName();
    void listing();
    void namesEqualButForCase();
    void search_data();
    void search();
};

void TestConfigName::create_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<TextId>>("refusal");
    QTest::newRow("plain") << "A1" << std::optional<TextId>();
    QTest::newRow("blanks inside") << "Plant 7 north" << std::optional<TextId>();
    QTest::newRow("leading blank") << " Plant" << std::optional<TextId>();
    QTest::newRow("non-ASCII") << QStringLiteral("Zähler-Süd") << std::optional<TextId>();
    QTest::newRow("empty") << "" << std::optional(ConfigName::EmptyName);
    QTest::newRow("asterisk") << "A*" << std::optional(ConfigName::InvalidName);
    QTest::newRow("slash") << "a/b" << std::optional(ConfigName::InvalidName);
    QTest::newRow("backslash") << "a\\b" << std::optional(ConfigName::InvalidName);
    QTest::newRow("dot") << "." << std::optional(ConfigName::InvalidName);
    QTest::newRow("dot dot") << ".." << std::optional(ConfigName::InvalidName);
    QTest::newRow("climbs out") << "../x" << std::optional(ConfigName::InvalidName);
    QTest::newRow("trailing dot") << "Plant." << std::optional(ConfigName::InvalidName);
    QTest::newRow("trailing blank") << "Plant " << std::optional(ConfigName::InvalidName);
    QTest::newRow("only blanks") << "   " << std::optional(ConfigName::InvalidName);
    QTest::newRow("control character") << "a\tb" << std::optional(ConfigName::InvalidName);
    QTest::newRow("colon") << "c:x" << std::optional(ConfigName::InvalidName);
    QTest::newRow("quote") << "a\"b" << std::optional(ConfigName::InvalidName);
    QTest::newRow("angle") << "a<b" << std::optional(ConfigName::InvalidName);
    QTest::newRow("bar") << "a|b" << std::optional(ConfigName::InvalidName);
    QTest::newRow("question mark") << "a?" << std::optional(ConfigName::InvalidName);
}

void TestConfigName::create() {
    QFETCH(QString, name);
    QFETCH(std::optional<TextId>, refusal);
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    QVERIFY(QDir().mkpath(projects));
    QCOMPARE(ConfigName::create(projects, name), refusal);
    const QStringList created =
        QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!refusal) {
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
    QCOMPARE(ConfigName::create(projects, "Plant"), std::optional(ConfigName::NameExists));
    QCOMPARE(ConfigName::create(projects, "PLANT"), std::optional(ConfigName::NameExists));
    QCOMPARE(ConfigName::create(projects, "plant"), std::optional(ConfigName::NameExists));
    // A file of that name is no configuration, but the folder cannot be made.
    folder.write("PROJECTS/notes", "x");
    QCOMPARE(ConfigName::create(projects, "notes"), std::optional(ConfigName::InvalidName));
    QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"notes", "Plant"}));
}

// A folder that cannot be made is a name that is not valid there (entry 30), unless PROJECTS itself
// cannot be written: only then is the folder named, with the reason.
void TestConfigName::creationFailure_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("projectsFile"); // a file put at PROJECTS/<this>, or at PROJECTS when "."
    QTest::addColumn<QString>("failureHas");   // empty: no folder message
    QTest::newRow("longer than the file system allows") << QString(300, u'a') << "" << "";
    QTest::newRow("a file of that name") << "notes" << "notes" << "";
    QTest::newRow("PROJECTS is a file") << "Plant" << "." << "cannot be written: it is not a folder";
}

void TestConfigName::creationFailure() {
    QFETCH(QString, name);
    QFETCH(QString, projectsFile);
    QFETCH(QString, failureHas);
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    if (projectsFile == QLatin1String("."))
        folder.write("PROJECTS", "x");
    else
        QVERIFY(QDir().mkpath(projects));
    if (!projectsFile.isEmpty() && projectsFile != QLatin1String("."))
        folder.write("PROJECTS/" + projectsFile, "x");
    QString failure;
    QCOMPARE(ConfigName::create(projects, name, &failure), std::optional(ConfigName::InvalidName));
    if (failureHas.isEmpty())
        QCOMPARE(failure, QString());
    else
        QVERIFY2(failure.contains(failureHas) && failure.contains(QDir::toNativeSeparators(projects)),
                 qPrintable(failure));
}

// A second creation of the same name that makes the folder after this one's check (two `config new`
// at once): the loser is told that the configuration exists, not that its name is not valid.
void TestConfigName::racingCreationIsAnExistingName_data() {
    QTest::addColumn<bool>("projectsWritable");
    QTest::newRow("PROJECTS writable") << true;
    // Even where PROJECTS could not be written afterwards, the existing folder is what is said.
    QTest::newRow("PROJECTS made read-only meanwhile") << false;
}

void TestConfigName::racingCreationIsAnExistingName() {
    QFETCH(bool, projectsWritable);
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    QVERIFY(QDir().mkpath(projects));
    QString made;
    ConfigName::setBeforeCreationHook([&](const QString &path) {
        made = path;
        QVERIFY(QDir().mkdir(path));
        if (!projectsWritable)
            QVERIFY(QFile::setPermissions(projects, QFile::ReadOwner | QFile::ExeOwner));
    });
    const auto noHook = qScopeGuard([&] {
        ConfigName::setBeforeCreationHook({});
        QFile::setPermissions(projects, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QString failure;
    QCOMPARE(ConfigName::create(projects, "Plant", &failure), std::optional(ConfigName::NameExists));
    QCOMPARE(QDir::fromNativeSeparators(made), projects + "/Plant");
    QCOMPARE(failure, QString());
}

// Many creations of one name at once: exactly one makes it, every other is told that it exists.
void TestConfigName::parallelCreationsOfOneName() {
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    QVERIFY(QDir().mkpath(projects));
    constexpr int Count = 16;
    std::array<std::optional<TextId>, Count> results;
    std::atomic<int> waiting{Count};
    std::vector<std::thread> threads;
    for (int i = 0; i < Count; ++i) {
        threads.emplace_back([&, i] {
            // All start together, as far as the system lets them.
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            results[i] = ConfigName::create(projects, "Plant");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(std::count(results.begin(), results.end(), std::nullopt), 1);
    QCOMPARE(std::count(results.begin(), results.end(), std::optional(ConfigName::NameExists)), Count - 1);
}

void TestConfigName::listing() {
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    for (const char *dir : {"beta", "Alpha", "gamma", "ALPHA2", ".hidden", "Beta2"})
        QVERIFY(QDir().mkpath(projects + "/" + dir));
    folder.write("PROJECTS/file.xml", "<x/>");
    QCOMPARE(ConfigList::existingConfigurations(projects),
             (QStringList{"Alpha", "ALPHA2", "beta", "Beta2", "gamma"}));
    QCOMPARE(ConfigList::existingConfigurations(folder.file("missing")), QStringList());
}

void TestConfigName::namesEqualButForCase() {
    TestUtil::ProgramFolder folder;
    const QString projects = folder.file("PROJECTS");
    for (const char *dir : {"plant", "Plant"})
        QVERIFY(QDir().mkpath(projects + "/" + dir));
    if (QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() != 2)
        QSKIP("this file system does not tell names apart by case");
    // Upper case first whatever order the file system returns, and the preselection takes it.
    const QStringList names = ConfigList::existingConfigurations(projects);
    QCOMPARE(names, (QStringList{"Plant", "plant"}));
    QCOMPARE(ConfigList::findConfiguration(names, "plant"), 0);
}

void TestConfigName::search_data() {
    QTest::addColumn<QString>("snc");
    QTest::addColumn<int>("index"); // -1: not found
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
    const std::optional<qsizetype> found = ConfigList::findConfiguration(names, snc);
    QCOMPARE(found.has_value(), index >= 0);
    if (found)
        QCOMPARE(*found, qsizetype(index));
}

QTEST_GUILESS_MAIN(TestConfigName)
#include "tst_configname.moc"
