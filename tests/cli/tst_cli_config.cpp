#include "config/ConfigLock.h"
#include "tests/support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace std::chrono_literals;

// config copy, rename and delete through talvencfg-cli on a data folder of the test's own.
class TestCliConfig : public QObject {
    Q_OBJECT
private slots:
    void copyRenameDelete();
    void refusals_data();
    void refusals();
    void heldLockIsNamed();
};

namespace {

using TestUtil::RunResult;

RunResult cli(const TestUtil::ProgramFolder &data, const QStringList &args) {
    return TestUtil::runCli(QStringList{QStringLiteral("--data"), data.path()} + args);
}

QString project(const TestUtil::ProgramFolder &data, const QString &name, const QString &file = {}) {
    return data.file(QStringLiteral("PROJECTS/") + name + (file.isEmpty() ? QString() : u'/' + file));
}

void plant(const TestUtil::ProgramFolder &data) {
    data.configFolder(QStringLiteral("Plant"));
    data.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<pargen/>");
    data.write(QStringLiteral("PROJECTS/Plant/wMBus_Access.xml"), "<access/>");
    data.write(QStringLiteral("PROJECTS/Plant/bin/bank.bin"), TestUtil::validBankBin());
    data.write(QStringLiteral("PROJECTS/Plant/updater.log"), "done\n");
}

} // namespace

void TestCliConfig::copyRenameDelete() {
    TestUtil::ProgramFolder data;
    plant(data);
    RunResult r = cli(data, {QStringLiteral("config"), QStringLiteral("copy"), QStringLiteral("Plant"),
                             QStringLiteral("Hall"), QStringLiteral("--settings-only")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(QFileInfo::exists(project(data, QStringLiteral("Hall"), QStringLiteral("ParGen.xml"))));
    QVERIFY(!QFileInfo::exists(project(data, QStringLiteral("Hall"), QStringLiteral("wMBus_Access.xml"))));
    QVERIFY(!QFileInfo::exists(project(data, QStringLiteral("Hall"), QStringLiteral("updater.log"))));

    r = cli(data, {QStringLiteral("config"), QStringLiteral("copy"), QStringLiteral("Plant"),
                   QStringLiteral("Yard")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(data.read(QStringLiteral("PROJECTS/Yard/wMBus_Access.xml")), QByteArray("<access/>"));
    QVERIFY(!QFileInfo::exists(project(data, QStringLiteral("Yard"), QStringLiteral("bin/bank.bin"))));

    r = cli(data, {QStringLiteral("config"), QStringLiteral("rename"), QStringLiteral("Hall"),
                   QStringLiteral("Hall 2")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(!QFileInfo::exists(project(data, QStringLiteral("Hall"))));

    r = cli(data, {QStringLiteral("config"), QStringLiteral("delete"), QStringLiteral("Plant"),
                   QStringLiteral("--yes")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(!QFileInfo::exists(project(data, QStringLiteral("Plant"))));

    r = cli(data, {QStringLiteral("config"), QStringLiteral("list")});
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Hall 2\nYard\n"));
}

void TestCliConfig::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("delete without --yes") << QStringList{"config", "delete", "Plant"} << 2 << "give --yes";
    QTest::newRow("delete a folder of the user's")
        << QStringList{"config", "delete", "Mine", "--yes"} << 1 << "notes.txt";
    QTest::newRow("copy onto an existing one")
        << QStringList{"config", "copy", "Plant", "mine"} << 1 << "exists";
    QTest::newRow("rename onto an existing one")
        << QStringList{"config", "rename", "Plant", "Mine"} << 1 << "exists";
    QTest::newRow("copy to a name not valid") << QStringList{"config", "copy", "Plant", "a|b"} << 1 << "|";
    QTest::newRow("rename a missing one")
        << QStringList{"config", "rename", "Gone", "X"} << 1 << "no configuration named";
    QTest::newRow("copy without its new name")
        << QStringList{"config", "copy", "Plant"} << 2 << "copy NAME NEW";
}

void TestCliConfig::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestUtil::ProgramFolder data;
    plant(data);
    data.configFolder(QStringLiteral("Mine"));
    data.write(QStringLiteral("PROJECTS/Mine/notes.txt"), "mine");
    const RunResult r = cli(data, args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QCOMPARE(QDir(data.file(QStringLiteral("PROJECTS"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Mine"), QStringLiteral("Plant")}));
    QCOMPARE(data.read(QStringLiteral("PROJECTS/Mine/notes.txt")), QByteArray("mine"));
}

void TestCliConfig::heldLockIsNamed() {
    TestUtil::ProgramFolder data;
    plant(data);
    ConfigLock other(project(data, QStringLiteral("Plant")));
    QCOMPARE(other.lock(0ms, nullptr), ConfigLock::Result::Locked);
    // The command waits ConfigLock::CommandWait for the holder before it gives up.
    const RunResult r = cli(data, {QStringLiteral("config"), QStringLiteral("delete"),
                                   QStringLiteral("Plant"), QStringLiteral("--yes")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QByteArray("PID ") + QByteArray::number(QCoreApplication::applicationPid())),
             r.err.constData());
    QVERIFY(QFileInfo::exists(project(data, QStringLiteral("Plant"), QStringLiteral("bin/bank.bin"))));
}

QTEST_GUILESS_MAIN(TestCliConfig)
#include "tst_cli_config.moc"
