#include "comm/CommSettings.h"
#include "config/ConfigLock.h"
#include "files/TemporaryFiles.h"
#include "meters/AccessList.h"
#include "tests/support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// talvencfg-cli's writing commands against each other, against links planted in a configuration
// and against a kill half-way through.
class TestCliWriters : public QObject {
    Q_OBJECT
private slots:
    void twoCommandsLoseNothing_data();
    void twoCommandsLoseNothing();
    void heldConfigurationIsRefused_data();
    void heldConfigurationIsRefused();
    void plantedLinkIsReplaced_data();
    void plantedLinkIsReplaced();
    void newFoldersAreOwnerOnly();
    void killedBatchLeavesNothingAfterNextRun();
};

namespace {

using TestUtil::RunResult;

// The permission bits of the file itself, without the "user" view of them.
constexpr QFile::Permissions OwnerGroupOther = QFile::Permissions(0x7077);
constexpr QFile::Permissions OwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

RunResult cli(const TestUtil::ProgramFolder &data, const QStringList &args) {
    return TestUtil::runCli(QStringList{QStringLiteral("--data"), data.path()} + args);
}

QString project(const TestUtil::ProgramFolder &data, const QString &name, const QString &file = {}) {
    return data.file(QStringLiteral("PROJECTS/") + name + (file.isEmpty() ? QString() : u'/' + file));
}

QByteArray oneMeterCsv(int address) {
    return "ManufacturerID,Address,Version,DeviceType\r\nKAM," + QByteArray::number(0x41020000 + address) +
           ",1,7\r\n";
}

// The temporary files of the atomic writers anywhere below `folder`.
QStringList temporaryFilesBelow(const QString &folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file = it.nextFileInfo();
        for (const QString &name :
             {QStringLiteral("bank.bin"), QStringLiteral("ParGen.xml"), QStringLiteral("wMBus_Access.xml")}) {
            if (TemporaryFiles::isTemporaryOf(file.fileName(), name))
                found << file.filePath();
        }
    }
    return found;
}

} // namespace

// Two commands that read, change and write one configuration at the same moment: each waits for
// the other's lock, so both changes are in the file every time.
void TestCliWriters::twoCommandsLoseNothing_data() {
    QTest::addColumn<QString>("pair");
    QTest::newRow("meters import --append twice") << "import";
    QTest::newRow("comm set of two settings") << "comm";
}

void TestCliWriters::twoCommandsLoseNothing() {
    QFETCH(QString, pair);
    TestUtil::ProgramFolder data;
    QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("Plant")}).exitCode,
             0);
    data.write(QStringLiteral("a.csv"), oneMeterCsv(1));
    data.write(QStringLiteral("b.csv"), oneMeterCsv(2));
    const QString config = project(data, QStringLiteral("Plant"));
    // Wine starts a process in about half a second: fewer trials there, to end within the time limit.
    const int Trials = TestUtil::underWine() ? 25 : 200;
    int lost = 0;
    QElapsedTimer timer;
    timer.start();
    for (int trial = 0; trial < Trials; ++trial) {
        QFile::remove(AppPaths::join(config, QStringLiteral("wMBus_Access.xml")));
        QFile::remove(AppPaths::join(config, QStringLiteral("ParGen.xml")));
        const QString port = QString::number(20000 + trial);
        const QString ip = QStringLiteral("10.0.0.%1").arg(1 + trial % 250);
        const QList<QStringList> commands =
            pair == QLatin1String("import")
                ? QList<QStringList>{{QStringLiteral("meters"), QStringLiteral("import"), config,
                                      data.file("a.csv"), QStringLiteral("--append")},
                                     {QStringLiteral("meters"), QStringLiteral("import"), config,
                                      data.file("b.csv"), QStringLiteral("--append")}}
                : QList<QStringList>{
                      {QStringLiteral("comm"), QStringLiteral("set"), config, QStringLiteral("port=") + port},
                      {QStringLiteral("comm"), QStringLiteral("set"), config, QStringLiteral("ip=") + ip}};
        QProcess first;
        QProcess second;
        first.start(TestUtil::cliPath(), commands.at(0));
        second.start(TestUtil::cliPath(), commands.at(1));
        QVERIFY(first.waitForFinished(30000) && second.waitForFinished(30000));
        QVERIFY2(first.exitCode() == 0 && second.exitCode() == 0,
                 first.readAllStandardError() + second.readAllStandardError());
        if (pair == QLatin1String("import")) {
            QList<AccessRow> rows;
            QVERIFY(
                readAccessList(AppPaths::join(config, QStringLiteral("wMBus_Access.xml")), &rows, nullptr));
            lost += 2 - int(rows.size());
        } else {
            CommSettings after;
            QVERIFY(
                CommSettings::read(AppPaths::join(config, QStringLiteral("ParGen.xml")), &after, nullptr));
            lost += after.port != port;
            lost += QStringList(after.ip.cbegin(), after.ip.cend()).join(u'.') != ip;
        }
    }
    qInfo("%s: %d trials, %d lost updates, %lld ms", qPrintable(pair), Trials, lost, timer.elapsed());
    QCOMPARE(lost, 0);
    // The lock file is kept, and no one holds it.
    QCOMPARE(ConfigLock(config).lock(std::chrono::milliseconds(0), nullptr), ConfigLock::Result::Locked);
}

// A configuration that another program holds all the while: the command waits its bounded time,
// then fails naming the holder and writes nothing; once the holder lets go, it goes through.
void TestCliWriters::heldConfigurationIsRefused_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("file"); // what the command writes, in the held configuration
    QTest::newRow("comm set") << QStringList{"comm", "set", "Plant", "port=10003"} << "ParGen.xml";
    QTest::newRow("meters import") << QStringList{"meters", "import", "Plant", "CSV", "--append"}
                                   << "wMBus_Access.xml";
    QTest::newRow("image build, batch") << QStringList{"image", "build", "Other", "Plant"} << "bin/bank.bin";
}

void TestCliWriters::heldConfigurationIsRefused() {
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    TestUtil::ProgramFolder data;
    for (const char *name : {"Plant", "Other"}) {
        QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QLatin1String(name)}).exitCode,
                 0);
        QCOMPARE(cli(data, {QStringLiteral("comm"), QStringLiteral("set"), QLatin1String(name),
                            QStringLiteral("port=10002")})
                     .exitCode,
                 0);
    }
    data.write(QStringLiteral("meters.csv"), oneMeterCsv(1));
    command.replaceInStrings(QStringLiteral("CSV"), data.file(QStringLiteral("meters.csv")));
    const QString path = project(data, QStringLiteral("Plant"), file);
    const QByteArray before = TestUtil::readFile(path);

    ConfigLock held(project(data, QStringLiteral("Plant")));
    QCOMPARE(held.lock(std::chrono::milliseconds(0), nullptr), ConfigLock::Result::Locked);
    QElapsedTimer waited;
    waited.start();
    const RunResult refused = cli(data, command);
    QVERIFY(waited.elapsed() >= ConfigLock::CommandWait.count() - 500);
    QVERIFY2(refused.exitCode != 0, refused.out.constData());
    const QString said = QString::fromUtf8(refused.err);
    QVERIFY2(said.contains(QLatin1String("another program is changing the configuration")) &&
                 said.contains(QStringLiteral("PID %1").arg(QCoreApplication::applicationPid())),
             qPrintable(said));
    QCOMPARE(TestUtil::readFile(path), before);

    held.unlock();
    const RunResult again = cli(data, command);
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QVERIFY(TestUtil::readFile(path) != before);
}

// A link planted in a configuration in place of one of its files: each writing command replaces
// the link with the file, and neither writes through it nor creates its target. The file mask
// allows everything, and still the files with keys are their owner's only. A command that reads the
// file first refuses a dangling link (it is no file never saved) and leaves it as it is.
void TestCliWriters::plantedLinkIsReplaced_data() {
    QTest::addColumn<QString>("file");      // in the configuration
    QTest::addColumn<QByteArray>("victim"); // what the link points to: a file the command can read
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("reads"); // the command reads the file before it writes it
    const QByteArray parGen = CommSettings::defaults().toXml();
    const QByteArray emptyList = "<COBID></COBID>";
    QTest::newRow("comm set") << "ParGen.xml" << parGen << QStringList{"comm", "set", "Plant", "port=10002"}
                              << true;
    QTest::newRow("meters import") << "wMBus_Access.xml" << emptyList
                                   << QStringList{"meters", "import", "Plant", "CSV"} << true;
    QTest::newRow("meters import --replace")
        << "wMBus_Access.xml" << emptyList << QStringList{"meters", "import", "Plant", "CSV", "--replace"}
        << false;
    QTest::newRow("image build") << "bin/bank.bin" << QByteArray("old image")
                                 << QStringList{"image", "build", "Plant"} << false;
    QTest::newRow("image build, batch") << "bin/bank.bin" << QByteArray("old image")
                                        << QStringList{"image", "build", "Plant", "Other"} << false;
}

void TestCliWriters::plantedLinkIsReplaced() {
    TALVEN_SKIP_ON_WINDOWS("QFile::link makes a shortcut, not a link the file functions follow");
#ifndef Q_OS_UNIX
    QSKIP("links need POSIX");
#else
    QFETCH(QString, file);
    QFETCH(QByteArray, victim);
    QFETCH(QStringList, command);
    QFETCH(bool, reads);
    const TestUtil::FileMask open(0);
    TestUtil::ProgramFolder data;
    for (const char *name : {"Plant", "Other"})
        QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QLatin1String(name)}).exitCode,
                 0);
    data.write(QStringLiteral("meters.csv"), oneMeterCsv(1));
    command.replaceInStrings(QStringLiteral("CSV"), data.file(QStringLiteral("meters.csv")));
    const QString path = project(data, QStringLiteral("Plant"), file);
    for (const bool targetExists : {true, false}) {
        const QString target = data.file(targetExists ? QStringLiteral("victim") : QStringLiteral("created"));
        if (targetExists)
            data.write(QStringLiteral("victim"), victim);
        QFile::remove(path);
        QVERIFY(QFile::link(target, path));
        const RunResult r = cli(data, command);
        if (reads && !targetExists) {
            QVERIFY2(r.exitCode == 1 && r.err.contains(QDir::toNativeSeparators(path).toUtf8() + ": "),
                     r.err);
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(!QFile::exists(target));
            continue;
        }
        QVERIFY2(r.exitCode == 0, r.err);
        QVERIFY2(!QFileInfo(path).isSymLink() && QFileInfo(path).isFile(), qPrintable(path));
        // The files with meter keys are their owner's only, whatever the mask.
        QCOMPARE(QFile::permissions(path) & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::exists(target), targetExists);
        if (targetExists)
            QCOMPARE(TestUtil::readFile(target), victim);
    }
#endif
}

// Under a file mask that allows everything, the data folder, PROJECTS, the configuration and its
// bin folder are made for their owner only.
void TestCliWriters::newFoldersAreOwnerOnly() {
#ifndef Q_OS_UNIX
    QSKIP("permissions need POSIX");
#else
    const TestUtil::FileMask open(0);
    TestUtil::ProgramFolder parent;
    const QString dataDir = parent.file(QStringLiteral("data"));
    const RunResult r = TestUtil::runCli({QStringLiteral("--data"), dataDir, QStringLiteral("config"),
                                          QStringLiteral("new"), QStringLiteral("Plant")});
    QVERIFY2(r.exitCode == 0, r.err);
    for (const QString &folder :
         {QStringLiteral("data"), QStringLiteral("data/PROJECTS"), QStringLiteral("data/PROJECTS/Plant"),
          QStringLiteral("data/PROJECTS/Plant/bin")})
        QCOMPARE(QFile::permissions(parent.file(folder)) & OwnerGroupOther, OwnerOnlyFolder);
#endif
}

// A batch killed while its images lie beside their bank.bin files leaves them, and its locks; the
// next run takes the locks over (their process is gone), removes what the killed one left and
// writes every image.
void TestCliWriters::killedBatchLeavesNothingAfterNextRun() {
    TestUtil::ProgramFolder data;
    QStringList configs;
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("c%1").arg(i, 3, 10, QLatin1Char('0'));
        QVERIFY(QDir().mkpath(project(data, name, QStringLiteral("bin"))));
        configs << project(data, name);
    }
    const QString projects = data.file(QStringLiteral("PROJECTS"));
    QStringList left;
    for (int attempt = 0; attempt < 20 && left.isEmpty(); ++attempt) {
        QProcess batch;
        batch.start(TestUtil::cliPath(),
                    QStringList{QStringLiteral("image"), QStringLiteral("build")} + configs);
        QVERIFY(batch.waitForStarted());
        // Kill it as soon as the first temporary file is there.
        const QString watched = project(data, configs.constLast().section(u'/', -1), QStringLiteral("bin"));
        QElapsedTimer timer;
        timer.start();
        while (batch.state() == QProcess::Running && timer.elapsed() < 20000) {
            const QStringList entries = QDir(watched).entryList(QDir::Files);
            if (std::any_of(entries.cbegin(), entries.cend(), [](const QString &name) {
                    return TemporaryFiles::isTemporaryOf(name, QStringLiteral("bank.bin"));
                }))
                break;
        }
        batch.kill();
        batch.waitForFinished();
        left = temporaryFilesBelow(projects);
    }
    if (left.isEmpty())
        QSKIP("the batch never stopped with temporary files left");
    qInfo("killed batch left %lld temporary files", qlonglong(left.size()));

    const RunResult again =
        cli(data, QStringList{QStringLiteral("image"), QStringLiteral("build")} + configs);
    QVERIFY2(again.exitCode == 0, again.err.left(2000));
    QCOMPARE(temporaryFilesBelow(projects), QStringList());
    for (const QString &config : std::as_const(configs)) {
        QCOMPARE(QFileInfo(AppPaths::join(config, QStringLiteral("bin/bank.bin"))).size(), 3072);
        QCOMPARE(ConfigLock(config).lock(std::chrono::milliseconds(0), nullptr), ConfigLock::Result::Locked);
        QCOMPARE(ConfigLock(config).holder(), QString());
    }
}

QTEST_GUILESS_MAIN(TestCliWriters)
#include "tst_cli_writers.moc"
