#include "config/ConfigLock.h"
#include "config/ConfigName.h"
#include "config/ConfigOperations.h"
#include "settings/AppPaths.h"
#include "tests/support/TestUtil.h"
#include "texts/TextId.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace std::chrono_literals;
using ConfigOperations::CopyContent;

namespace {

const LanguageTable &english() {
    return LanguageTable::english();
}

enum class Operation { Copy, Rename };

bool run(Operation operation, const QString &projects, const QString &name, const QString &newName,
         QString *error) {
    if (operation == Operation::Copy)
        return ConfigOperations::copyConfiguration(projects, name, newName, CopyContent::SettingsAndMeters,
                                                   0ms, error);
    return ConfigOperations::renameConfiguration(projects, name, newName, 0ms, error);
}

// A configuration as the program leaves it: both settings files, the image, the log, the history
// and the lock file.
QString plant(const TestUtil::ProgramFolder &folder, const QString &name = QStringLiteral("Plant")) {
    const QString dir = folder.configFolder(name);
    TestUtil::writeFile(AppPaths::join(dir, QStringLiteral("ParGen.xml")), "<pargen/>");
    TestUtil::writeFile(AppPaths::join(dir, QStringLiteral("wMBus_Access.xml")), "<access/>");
    TestUtil::writeFile(AppPaths::join(dir, QStringLiteral("bin/bank.bin")), TestUtil::validBankBin());
    TestUtil::writeFile(AppPaths::join(dir, QStringLiteral("updater.log")), "done\n");
    TestUtil::writeFile(AppPaths::join(dir, AppPaths::HistoryFileName), "{\"kind\":\"save\"}\n");
    TestUtil::writeFile(AppPaths::join(dir, ConfigLock::fileName()), {});
    return dir;
}

} // namespace

class TestConfigOperations : public QObject {
    Q_OBJECT
private slots:
    void newNameFollowsTheRules_data();
    void newNameFollowsTheRules();
    void copyTakesOnlyTheSettings_data();
    void copyTakesOnlyTheSettings();
    void renameMovesTheFolder();
    void heldLockRefusesNamingTheHolder_data();
    void heldLockRefusesNamingTheHolder();
    void deleteRemovesWhatTheProgramWrote();
    void deleteKeepsAFolderWithTheUsersFiles_data();
    void deleteKeepsAFolderWithTheUsersFiles();
    void missingConfigurationIsNamed();
};

void TestConfigOperations::newNameFollowsTheRules_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("refusal");
    const QString exists = english()[ConfigName::NameExists];
    for (const auto &[operation, word] :
         {std::pair{Operation::Copy, "copy"}, std::pair{Operation::Rename, "rename"}}) {
        const QByteArray tag(word);
        QTest::newRow(tag + " empty") << int(operation) << QString() << english()[ConfigName::EmptyName];
        QTest::newRow(tag + " slash")
            << int(operation) << QStringLiteral("a/b")
            << ConfigName::refusalText(english(), ConfigName::InvalidName, QStringLiteral("a/b"));
        QTest::newRow(tag + " dot dot")
            << int(operation) << QStringLiteral("..")
            << ConfigName::refusalText(english(), ConfigName::InvalidName, QStringLiteral(".."));
        QTest::newRow(tag + " target exists") << int(operation) << QStringLiteral("Other") << exists;
        QTest::newRow(tag + " target exists in another case")
            << int(operation) << QStringLiteral("oTHER") << exists;
    }
}

void TestConfigOperations::newNameFollowsTheRules() {
    QFETCH(int, operation);
    QFETCH(QString, newName);
    QFETCH(QString, refusal);
    TestUtil::ProgramFolder folder;
    const QString dir = plant(folder);
    plant(folder, QStringLiteral("Other"));
    const QString projects = QFileInfo(dir).absolutePath();
    QString error;
    QVERIFY(!run(Operation(operation), projects, QStringLiteral("Plant"), newName, &error));
    QCOMPARE(error, refusal);
    QVERIFY(QFileInfo(dir).isDir());
    QCOMPARE(TestUtil::readFile(AppPaths::join(dir, QStringLiteral("wMBus_Access.xml"))),
             QByteArray("<access/>"));
    QCOMPARE(QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Other"), QStringLiteral("Plant")}));
}

void TestConfigOperations::copyTakesOnlyTheSettings_data() {
    QTest::addColumn<bool>("settingsOnly");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("settings and meters") << false
                                         << QStringList{QStringLiteral("ParGen.xml"), QStringLiteral("bin"),
                                                        QStringLiteral("wMBus_Access.xml")};
    QTest::newRow("settings only") << true
                                   << QStringList{QStringLiteral("ParGen.xml"), QStringLiteral("bin")};
}

void TestConfigOperations::copyTakesOnlyTheSettings() {
    QFETCH(bool, settingsOnly);
    QFETCH(QStringList, files);
    TestUtil::ProgramFolder folder;
    const QString dir = plant(folder);
    const QString projects = QFileInfo(dir).absolutePath();
    QString error;
    QVERIFY2(ConfigOperations::copyConfiguration(
                 projects, QStringLiteral("Plant"), QStringLiteral("Copy"),
                 settingsOnly ? CopyContent::SettingsOnly : CopyContent::SettingsAndMeters, 0ms, &error),
             qPrintable(error));
    const QString copy = AppPaths::join(projects, QStringLiteral("Copy"));
    QDir copyDir(copy);
    // The lock the copy was written under may keep its file: it is no file of the configuration's.
    QStringList copied = copyDir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    copied.removeOne(ConfigLock::fileName());
    QCOMPARE(copied, files);
    QVERIFY(QDir(AppPaths::join(copy, QStringLiteral("bin"))).isEmpty());
    QCOMPARE(TestUtil::readFile(AppPaths::join(copy, QStringLiteral("ParGen.xml"))), QByteArray("<pargen/>"));
    // The source is as it was.
    QCOMPARE(TestUtil::readFile(AppPaths::join(dir, QStringLiteral("updater.log"))), QByteArray("done\n"));
}

void TestConfigOperations::renameMovesTheFolder() {
    TestUtil::ProgramFolder folder;
    const QString dir = plant(folder);
    const QString projects = QFileInfo(dir).absolutePath();
    QString error;
    QVERIFY2(ConfigOperations::renameConfiguration(projects, QStringLiteral("Plant"),
                                                   QStringLiteral("Hall 2"), 0ms, &error),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(TestUtil::readFile(AppPaths::join(projects, QStringLiteral("Hall 2/bin/bank.bin"))),
             TestUtil::validBankBin());
    // A change of letter case only is allowed.
    QVERIFY2(ConfigOperations::renameConfiguration(projects, QStringLiteral("Hall 2"),
                                                   QStringLiteral("HALL 2"), 0ms, &error),
             qPrintable(error));
    QCOMPARE(QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("HALL 2")});
}

void TestConfigOperations::heldLockRefusesNamingTheHolder_data() {
    QTest::addColumn<int>("operation"); // 0 copy, 1 rename, 2 delete
    QTest::newRow("copy") << 0;
    QTest::newRow("rename") << 1;
    QTest::newRow("delete") << 2;
}

void TestConfigOperations::heldLockRefusesNamingTheHolder() {
    QFETCH(int, operation);
    TestUtil::ProgramFolder folder;
    const QString dir = plant(folder);
    const QString projects = QFileInfo(dir).absolutePath();
    ConfigLock other(dir);
    QCOMPARE(other.lock(0ms, nullptr), ConfigLock::Result::Locked);
    QString error;
    const QString plantName = QStringLiteral("Plant");
    const bool done =
        operation == 0   ? run(Operation::Copy, projects, plantName, QStringLiteral("Copy"), &error)
        : operation == 1 ? run(Operation::Rename, projects, plantName, QStringLiteral("Copy"), &error)
                         : ConfigOperations::deleteConfiguration(projects, plantName, 0ms, &error);
    QVERIFY(!done);
    QVERIFY2(error.contains(QStringLiteral("PID %1").arg(QCoreApplication::applicationPid())),
             qPrintable(error));
    QVERIFY(QFileInfo(dir).isDir());
    QVERIFY(!QFileInfo::exists(AppPaths::join(projects, QStringLiteral("Copy"))));
}

void TestConfigOperations::deleteRemovesWhatTheProgramWrote() {
    TestUtil::ProgramFolder folder;
    const QString dir = plant(folder);
    plant(folder, QStringLiteral("Other"));
    const QString projects = QFileInfo(dir).absolutePath();
    QString error;
    QVERIFY2(ConfigOperations::deleteConfiguration(projects, QStringLiteral("Plant"), 0ms, &error),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Other")});
    // A folder never saved (New Configuration's bin/ alone) goes too.
    folder.configFolder(QStringLiteral("Empty"));
    QVERIFY2(ConfigOperations::deleteConfiguration(projects, QStringLiteral("Empty"), 0ms, &error),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(AppPaths::join(projects, QStringLiteral("Empty"))));
}

void TestConfigOperations::deleteKeepsAFolderWithTheUsersFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named");
    QTest::newRow("beside the settings") << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
    QTest::newRow("hidden") << QStringLiteral(".plan") << QStringLiteral(".plan");
    QTest::newRow("in bin") << QStringLiteral("bin/old.bin") << QStringLiteral("bin/old.bin");
    QTest::newRow("in a folder of theirs") << QStringLiteral("photos/site.jpg") << QStringLiteral("photos/");
}

void TestConfigOperations::deleteKeepsAFolderWithTheUsersFiles() {
    QFETCH(QString, file);
    QFETCH(QString, named);
    TestUtil::ProgramFolder folder;
    const QString dir = plant(folder);
    const QString projects = QFileInfo(dir).absolutePath();
    QDir(dir).mkpath(QFileInfo(AppPaths::join(dir, file)).absolutePath());
    TestUtil::writeFile(AppPaths::join(dir, file), "mine");
    QString error;
    QVERIFY(!ConfigOperations::deleteConfiguration(projects, QStringLiteral("Plant"), 0ms, &error));
    QCOMPARE(error, english()[TextId::ConfigForeignFiles].arg(QStringLiteral("Plant"), named));
    // Nothing was deleted.
    QCOMPARE(TestUtil::readFile(AppPaths::join(dir, file)), QByteArray("mine"));
    QCOMPARE(TestUtil::readFile(AppPaths::join(dir, QStringLiteral("ParGen.xml"))), QByteArray("<pargen/>"));
    QVERIFY(QFileInfo::exists(AppPaths::join(dir, QStringLiteral("bin/bank.bin"))));
}

void TestConfigOperations::missingConfigurationIsNamed() {
    TestUtil::ProgramFolder folder;
    const QString projects = QFileInfo(folder.configFolder()).absolutePath();
    const QString expected = english()[TextId::ConfigNotFound].arg(QStringLiteral("Nope"));
    QString error;
    QVERIFY(!run(Operation::Copy, projects, QStringLiteral("Nope"), QStringLiteral("X"), &error));
    QCOMPARE(error, expected);
    QVERIFY(!run(Operation::Rename, projects, QStringLiteral("Nope"), QStringLiteral("X"), &error));
    QCOMPARE(error, expected);
    QVERIFY(!ConfigOperations::deleteConfiguration(projects, QStringLiteral("Nope"), 0ms, &error));
    QCOMPARE(error, expected);
    QVERIFY(!ConfigOperations::deleteConfiguration(projects, QStringLiteral(".."), 0ms, &error));
    QCOMPARE(error, english()[TextId::ConfigNotFound].arg(QStringLiteral("..")));
}

QTEST_GUILESS_MAIN(TestConfigOperations)
#include "tst_configoperations.moc"
