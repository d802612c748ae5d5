#include "tests/support/SimulatorProcess.h"
#include "tests/support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Setting up a gateway from a script: configurations, communication settings, meters from a CSV
// file, the images and the update, all through talvencfg-cli on a data folder of the test's own.
class TestCliProvision : public QObject {
    Q_OBJECT
private slots:
    void configNew_data();
    void configNew();
    void configNewInFolderThatCannotBeWritten();
    void configList();
    void commSet_data();
    void commSet();
    void metersImportExport();
    void imageBuildSeveral();
    void scriptedRoad();
    void usage_data();
    void usage();
};

namespace {

using TestUtil::RunResult;

// talvencfg-cli with PROJECTS in `data`.
RunResult cli(const TestUtil::ProgramFolder &data, const QStringList &args) {
    return TestUtil::runCli(QStringList{QStringLiteral("--data"), data.path()} + args);
}

QString text(const QByteArray &bytes) {
    return QString::fromUtf8(bytes);
}

QString project(const TestUtil::ProgramFolder &data, const QString &name, const QString &file = {}) {
    return data.file(QStringLiteral("PROJECTS/") + name + (file.isEmpty() ? QString() : u'/' + file));
}

// A semicolon file as a German spreadsheet saves it: BOM, quoted mnemonics, a key with blanks,
// the manufacturer as letters.
const QByteArray MetersCsv =
    "\xEF\xBB\xBF"
    "Enable;ManufacturerID;Address;Version;DeviceType;Key;KeyEnable;Mnemonic\r\n"
    "Y;KAM;0x12345678;1;7;00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF;Y;\"Whg. 1; "
    "K\xC3\xBC"
    "che\"\r\n"
    "Y;0x2C2D;0x12345679;1;7;;N;\"Whg. 2 \"\"Bad\"\"\"\r\n";

} // namespace

void TestCliProvision::configNew_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard error
    QTest::newRow("new") << "Plant 2" << 0 << "";
    QTest::newRow("exists in another case")
        << "PLANT" << 1 << "Error! Name project is not valid because directory already exists";
    QTest::newRow("empty") << "" << 1 << "Error! Name Project is not valid";
    QTest::newRow("asterisk")
        << "a*b" << 1 << "Error! The configuration name is not valid: \"*\" is not allowed";
    QTest::newRow("leaves PROJECTS")
        << "../outside" << 1 << "Error! The configuration name is not valid: \"/\" is not allowed";
    QTest::newRow("a dot name") << ".." << 1 << "Error! Name project is not valid";
}

void TestCliProvision::configNew() {
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestUtil::ProgramFolder data;
    QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("Plant")}).exitCode,
             0);
    // --data is taken after the command words as well.
    const RunResult r = TestUtil::runCli(
        {QStringLiteral("config"), QStringLiteral("new"), name, QStringLiteral("--data"), data.path()});
    QVERIFY2(r.exitCode == exitCode, r.err);
    QCOMPARE(text(r.err).trimmed(),
             message.isEmpty() ? QString() : QStringLiteral("talvencfg-cli: ") + message);
    const QStringList folders =
        QDir(data.file(QStringLiteral("PROJECTS"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (exitCode == 0) {
        QVERIFY(QFileInfo(project(data, name, QStringLiteral("bin"))).isDir());
        QCOMPARE(folders, (QStringList{QStringLiteral("Plant"), name}));
    } else {
        QCOMPARE(folders, QStringList{QStringLiteral("Plant")});
        QVERIFY(!QFile::exists(data.file(QStringLiteral("outside"))));
    }
}

// The folder is named with the system's reason, not the name called invalid.
void TestCliProvision::configNewInFolderThatCannotBeWritten() {
    TALVEN_SKIP_ON_WINDOWS("a read-only folder does not stop writes");
#ifdef Q_OS_UNIX
    TestUtil::ProgramFolder data;
    const QString projects = data.file(QStringLiteral("PROJECTS"));
    QVERIFY(QDir().mkpath(projects));
    const QStringList args{QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("Plant"),
                           QStringLiteral("--data"), data.path()};
    RunResult r;
    if (geteuid() == 0) {
        // Folder permissions do not stop root: the tool runs as the user nobody, owning the folders.
        constexpr uid_t Nobody = 65534;
        QVERIFY(::chown(QFile::encodeName(data.path()).constData(), Nobody, Nobody) == 0);
        QVERIFY(::chown(QFile::encodeName(projects).constData(), Nobody, Nobody) == 0);
        QVERIFY(QFile::setPermissions(projects, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        r = TestUtil::runProgram(QStringLiteral("setpriv"),
                                 QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                             QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                             TestUtil::cliPath()} +
                                     args);
    } else {
        QVERIFY(QFile::setPermissions(projects, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        r = TestUtil::runCli(args);
    }
    QVERIFY(QFile::setPermissions(projects,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(r.exitCode, 1);
    const QString said = text(r.err);
    QVERIFY2(said.contains(QStringLiteral("The folder %1 cannot be written: ").arg(projects)), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("ermission")) && !said.contains(QLatin1String("not valid")),
             qPrintable(said));
#else
    QSKIP("needs folder permissions");
#endif
}

void TestCliProvision::configList() {
    TestUtil::ProgramFolder data;
    for (const char *name : {"beta", "Alpha", ".hidden", "gamma"})
        QVERIFY(QDir().mkpath(project(data, QLatin1String(name))));
    data.write(QStringLiteral("PROJECTS/file.txt"), "not a configuration");
    const RunResult plain = cli(data, {QStringLiteral("config"), QStringLiteral("list")});
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(text(plain.out), QStringLiteral("Alpha\nbeta\ngamma\n"));
    const RunResult json =
        cli(data, {QStringLiteral("config"), QStringLiteral("list"), QStringLiteral("--json")});
    const QJsonArray array = QJsonDocument::fromJson(json.out).array();
    QCOMPARE(array.size(), 3);
    QCOMPARE(array.at(1)[QStringLiteral("name")].toString(), QStringLiteral("beta"));
    QCOMPARE(QDir::fromNativeSeparators(array.at(1)[QStringLiteral("path")].toString()),
             project(data, QStringLiteral("beta")));
    QCOMPARE(TestUtil::runCli({QStringLiteral("config"), QStringLiteral("list"), QStringLiteral("--data")})
                 .exitCode,
             2);
}

void TestCliProvision::commSet_data() {
    QTest::addColumn<bool>("existing"); // a ParGen.xml is there before
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // lines of 'comm show' after, or of standard error
    // clang-format off
    QTest::newRow("no file: the defaults, one key changed") << false << QStringList{"port=10002"} << 0
        << QStringList{"ip=192.168.0.5", "mask=255.255.255.0", "gateway=off", "port=10002", "companion=192.168.0.10",
                       "mode=S", "channel=1a @ 4800 bps", "filter=off", "rssi=off", "lqi=off", "length=off"};
    QTest::newRow("every key") << false
        << QStringList{"ip=10.1.2.3", "mask=255.255.0.0", "gateway=10.1.2.1", "port=4001", "companion=10.1.2.10",
                       "mode=N2", "channel=7", "filter=on", "rssi=on", "lqi=on", "length=on"} << 0
        << QStringList{"ip=10.1.2.3", "mask=255.255.0.0", "gateway=10.1.2.1", "port=4001", "companion=10.1.2.10",
                       "mode=N2", "channel=2a @ 4800 bps", "filter=on", "rssi=on", "lqi=on", "length=on"};
    QTest::newRow("others keep their values; list texts in any case") << true
        << QStringList{"mode=c", "channel=0 @ 19200 BPS", "gateway=off", "rssi=off"} << 0
        << QStringList{"ip=10.9.8.7", "gateway=off", "port=4002", "mode=C", "channel=0 @ 19200 bps", "rssi=off", "lqi=on"};
    QTest::newRow("three octets") << true << QStringList{"ip=10.1.2"} << 1
        << QStringList{"Error Ethernet!! IP Address 4 must be between 0 and 255"};
    QTest::newRow("five octets, octet 256") << true << QStringList{"mask=255.256.255.0.0"} << 1
        << QStringList{"Error Ethernet!! SUBNET Mask 2 must be between 0 and 255",
                       "Error Ethernet!! SUBNET Mask 4 must be between 0 and 255"};
    QTest::newRow("gateway checked when used") << true << QStringList{"gateway=300.1.1.1"} << 1
        << QStringList{"Error Ethernet!! GATEWAY IP 1 must be between 0 and 255"};
    QTest::newRow("port 10000") << true << QStringList{"port=10000", "companion=a.1.1.1"} << 1
        << QStringList{"Error Ethernet!! Port must be different to 0 or 10000 and between 1 and 65535",
                       "Error Ethernet!! IP Companion 1 must be between 0 and 255"};
    QTest::newRow("mode not in the list") << true << QStringList{"mode=5"} << 2
        << QStringList{"mode: '5' is none of \"S\", \"T\", \"N1\", \"N2\", \"C\" or 0 to 4"};
    QTest::newRow("switch") << true << QStringList{"rssi=yes"} << 2 << QStringList{"rssi: say on or off, not 'yes'"};
    QTest::newRow("unknown key") << true << QStringList{"ip=10.0.0.1", "colour=red"} << 2
        << QStringList{"unknown setting 'colour=red'; say KEY=VALUE with KEY one of ip, mask, gateway, port, "
                       "companion, mode, channel, filter, rssi, lqi, length"};
    // clang-format on
}

void TestCliProvision::commSet() {
    QFETCH(bool, existing);
    QFETCH(QStringList, assignments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    TestUtil::ProgramFolder data;
    QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("P")}).exitCode, 0);
    if (existing) {
        QCOMPARE(
            cli(data, {QStringLiteral("comm"), QStringLiteral("set"), QStringLiteral("P"),
                       QStringLiteral("ip=10.9.8.7"), QStringLiteral("port=4002"), QStringLiteral("lqi=on")})
                .exitCode,
            0);
    }
    const QString parGen = project(data, QStringLiteral("P"), QStringLiteral("ParGen.xml"));
    const QByteArray before = existing ? TestUtil::readFile(parGen) : QByteArray();

    const RunResult r = cli(
        data, QStringList{QStringLiteral("comm"), QStringLiteral("set"), QStringLiteral("P")} + assignments);
    QVERIFY2(r.exitCode == exitCode, r.err);
    if (exitCode != 0) {
        for (const QString &line : expected)
            QVERIFY2(text(r.err).contains(QStringLiteral("talvencfg-cli: ") + line + u'\n'), r.err);
        QCOMPARE(QFile::exists(parGen), existing);
        if (existing)
            QCOMPARE(TestUtil::readFile(parGen), before);
        return;
    }
#ifdef Q_OS_UNIX // Windows keeps a file private through its folder's access list, not the file's mode
    QCOMPARE(QFile(parGen).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
#endif
    const RunResult shown = cli(data, {QStringLiteral("comm"), QStringLiteral("show"), QStringLiteral("P")});
    const QStringList lines = text(shown.out).split(u'\n');
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" in\n") + text(shown.out)));
    // What 'show' prints is what 'set' takes: setting it again changes nothing.
    const QByteArray written = TestUtil::readFile(parGen);
    QStringList again = lines;
    again.removeAll(QString());
    QCOMPARE(
        cli(data, QStringList{QStringLiteral("comm"), QStringLiteral("set"), QStringLiteral("P")} + again)
            .exitCode,
        0);
    QCOMPARE(TestUtil::readFile(parGen), written);
}

void TestCliProvision::metersImportExport() {
    TestUtil::ProgramFolder data;
    for (const char *name : {"A", "B"})
        QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QLatin1String(name)}).exitCode,
                 0);
    data.write(QStringLiteral("meters.csv"), MetersCsv);
    const QString csv = data.file(QStringLiteral("meters.csv"));
    const RunResult imported =
        cli(data, {QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("A"), csv});
    QVERIFY2(imported.exitCode == 0, imported.err);
    const QString accessA = project(data, QStringLiteral("A"), QStringLiteral("wMBus_Access.xml"));
    const QByteArray xml = TestUtil::readFile(accessA);
#ifdef Q_OS_UNIX // Windows keeps a file private through its folder's access list, not the file's mode
    QCOMPARE(QFile(accessA).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
#endif

    const RunResult listed = cli(data, {QStringLiteral("meters"), QStringLiteral("list"), QStringLiteral("A"),
                                        QStringLiteral("--json")});
    const QJsonArray rows = QJsonDocument::fromJson(listed.out).array();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0)[QStringLiteral("manufacturerId")].toString(), QStringLiteral("0x2C2D"));
    QCOMPARE(rows.at(0)[QStringLiteral("mnemonic")].toString(), QString::fromUtf8("Whg. 1; Küche"));
    QCOMPARE(rows.at(1)[QStringLiteral("mnemonic")].toString(), QStringLiteral("Whg. 2 \"Bad\""));
    QVERIFY(!rows.at(0).toObject().contains(QStringLiteral("key")));

    // Round trip: export with the keys, import into B: the same file.
    const QString exported = data.file(QStringLiteral("out.csv"));
    QCOMPARE(cli(data, {QStringLiteral("meters"), QStringLiteral("export"), QStringLiteral("A"),
                        QStringLiteral("-o"), exported, QStringLiteral("--show-keys")})
                 .exitCode,
             0);
#ifdef Q_OS_UNIX // as above: no file mode keeps it private on Windows
    QCOMPARE(QFile(exported).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
#endif
    QCOMPARE(cli(data, {QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("B"), exported})
                 .exitCode,
             0);
    QCOMPARE(TestUtil::readFile(project(data, QStringLiteral("B"), QStringLiteral("wMBus_Access.xml"))), xml);

    // Without --show-keys the keys stay out; KeyEnable still tells.
    const RunResult plain =
        cli(data, {QStringLiteral("meters"), QStringLiteral("export"), QStringLiteral("A")});
    QVERIFY(plain.out.contains("Y,0x2C2D,0x12345678,1,7,,Y,\"Whg. 1; K\xC3\xBC"
                               "che\"\r\n"));
    QVERIFY(!plain.out.contains("00112233"));

    // A list that has meters is replaced or appended to only when told; refusals write nothing.
    data.write(QStringLiteral("bad.csv"),
               "ManufacturerID,Address,Version,DeviceType,Key\r\nKAM,1,1,7,\r\nKAM,2,1,7,0011\r\n");
    const struct {
        const char *name;
        QStringList args;
        int exitCode;
        QString message;
    } refusals[] = {
        {"neither --replace nor --append",
         {csv},
         2,
         "the list already holds 2 meters; say --replace or --append"},
        {"both", {csv, "--replace", "--append"}, 2, "meters: say"},
        {"appended twice", {csv, "--append"}, 1, csv + ": line 2: the same meter as row 1 of the list"},
        {"bad key",
         {data.file("bad.csv"), "--replace"},
         1,
         "bad.csv: line 3: Key is not 32 hexadecimal digits"},
        {"no file", {data.file("none.csv"), "--replace"}, 1, "cannot read"},
    };
    for (const auto &refusal : refusals) {
        const RunResult r =
            cli(data, QStringList{QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("A")} +
                          refusal.args);
        QVERIFY2(r.exitCode == refusal.exitCode, refusal.name);
        QVERIFY2(text(r.err).contains(refusal.message),
                 qPrintable(refusal.name + QStringLiteral(": ") + text(r.err)));
        QVERIFY2(TestUtil::readFile(accessA) == xml, refusal.name);
    }
    const RunResult appended = cli(
        data, {QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("A"),
               data.file(QStringLiteral("bad.csv")).replace(QStringLiteral("bad"), QStringLiteral("meters")),
               QStringLiteral("--replace")});
    QCOMPARE(appended.exitCode, 0);
    QCOMPARE(TestUtil::readFile(accessA), xml);
}

void TestCliProvision::imageBuildSeveral() {
    TestUtil::ProgramFolder data;
    for (const char *name : {"A", "B", "C"})
        QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QLatin1String(name)}).exitCode,
                 0);
    data.write(QStringLiteral("PROJECTS/B/wMBus_Access.xml"),
               "<COBID><row Enable=\"Y\" ManufacturerID=\"1\"/></COBID>");
    const RunResult r = cli(data, {QStringLiteral("image"), QStringLiteral("build"), QStringLiteral("A"),
                                   QStringLiteral("B"), project(data, QStringLiteral("C"))});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(text(r.out).count(QStringLiteral("wrote ")), 2);
    // Besides the warnings of what Update Device would refuse (none of the three was set up), B's failure.
    QStringList errors = text(r.err).split(u'\n', Qt::SkipEmptyParts);
    errors.removeIf(
        [](const QString &line) { return line.startsWith(QLatin1String("talvencfg-cli: warning: ")); });
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.constFirst().startsWith(QStringLiteral("talvencfg-cli: B: ")), r.err);
    QCOMPARE(TestUtil::readFile(project(data, QStringLiteral("A"), QStringLiteral("bin/bank.bin"))).size(),
             3072);
    QVERIFY(!QFile::exists(project(data, QStringLiteral("B"), QStringLiteral("bin/bank.bin"))));
    QCOMPARE(TestUtil::readFile(project(data, QStringLiteral("C"), QStringLiteral("bin/bank.bin"))).size(),
             3072);
    QCOMPARE(cli(data, {QStringLiteral("image"), QStringLiteral("build"), QStringLiteral("A"),
                        QStringLiteral("C"), QStringLiteral("-o"), data.file(QStringLiteral("x.bin"))})
                 .exitCode,
             2);
}

// The road of an integrator: a configuration, its addresses, the supplier's meter list, a check,
// the update of the device (the simulator on a loopback address).
void TestCliProvision::scriptedRoad() {
    TestUtil::ProgramFolder data;
    SimulatorProcess simulator;
    QString error;
    QVERIFY2(simulator.start(data.file(QStringLiteral("device")), {}, &error), qPrintable(error));
    const QString address = simulator.address();

    QCOMPARE(
        cli(data, {QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("Gateway 7")}).exitCode,
        0);
    QCOMPARE(cli(data, {QStringLiteral("comm"), QStringLiteral("set"), QStringLiteral("Gateway 7"),
                        QStringLiteral("ip=10.1.2.3"), QStringLiteral("gateway=10.1.2.1"),
                        QStringLiteral("mode=T")})
                 .exitCode,
             0);
    data.write(QStringLiteral("meters.csv"), MetersCsv);
    QCOMPARE(cli(data, {QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("Gateway 7"),
                        data.file(QStringLiteral("meters.csv"))})
                 .exitCode,
             0);
    const RunResult checked = cli(data, {QStringLiteral("check"), QStringLiteral("Gateway 7")});
    QVERIFY2(checked.exitCode == 0, checked.out + checked.err);

    QStringList update{QStringLiteral("update"), QStringLiteral("Gateway 7"), QStringLiteral("--address"),
                       address};
    RunResult r = cli(data, update);
    if (r.exitCode == 3 && r.err.contains("No ICMP socket")) {
        qWarning("this system lets the test open no ICMP socket: the update runs without the ping");
        update << QStringLiteral("--no-ping");
        r = cli(data, update);
    } else {
        QVERIFY2(r.out.contains("Device Found!\n"), r.out);
    }
    QVERIFY2(r.exitCode == 0, r.out + r.err);
    const QByteArray bank =
        TestUtil::readFile(project(data, QStringLiteral("Gateway 7"), QStringLiteral("bin/bank.bin")));
    QCOMPARE(bank.size(), 3072);
    QCOMPARE(TestUtil::readFile(data.file(QStringLiteral("device/bank.bin"))), bank);
    QCOMPARE(TestUtil::readFile(data.file(QStringLiteral("device/simTalven.sim"))),
             TestUtil::readFile(TestUtil::builtFile(QStringLiteral(TALVEN_PROGRAM_DIR "/MASTER/simTalven.sim"))));

    // Only the configuration, to a fresh device: the firmware is not sent.
    simulator.stop();
    QVERIFY2(simulator.start(data.file(QStringLiteral("device-2")), {}, &error, address), qPrintable(error));
    r = cli(data,
            {QStringLiteral("update"), QStringLiteral("Gateway 7"), QStringLiteral("--address"), address,
             QStringLiteral("--cfg-write"), QStringLiteral("--cfg-read"), QStringLiteral("--no-ping")});
    QVERIFY2(r.exitCode == 0, r.out + r.err);
    QCOMPARE(TestUtil::readFile(data.file(QStringLiteral("device-2/bank.bin"))), bank);
    QVERIFY(!QFile::exists(data.file(QStringLiteral("device-2/simTalven.sim"))));

    // A device that does not answer: the updater's own exit code comes through.
    simulator.stop();
    QVERIFY2(
        simulator.start(data.file(QStringLiteral("device-3")), {QStringLiteral("--silent")}, &error, address),
        qPrintable(error));
    r = cli(data, {QStringLiteral("update"), QStringLiteral("Gateway 7"), QStringLiteral("--address"),
                   address, QStringLiteral("--no-ping")});
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(text(r.err).contains(QStringLiteral("the updater ended with code 4")), r.err);

    // Wrong use: no address, an address the dialog refuses.
    QCOMPARE(cli(data, {QStringLiteral("update"), QStringLiteral("Gateway 7")}).exitCode, 2);
    QCOMPARE(cli(data, {QStringLiteral("update"), QStringLiteral("Gateway 7"), QStringLiteral("--address"),
                        QStringLiteral("224.0.0.1")})
                 .exitCode,
             2);
}

void TestCliProvision::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // on standard error
    // clang-format off
    QTest::newRow("config alone") << QStringList{"config"} << 2 << "config: say 'new NAME', 'list', 'copy NAME NEW', 'rename NAME NEW' or 'delete NAME --yes'";
    QTest::newRow("comm set without a setting") << QStringList{"comm", "set", "P"} << 2 << "comm: say";
    QTest::newRow("meters list with an import option") << QStringList{"meters", "list", "P", "--append"} << 2 << "meters list: --append belongs to 'meters import'";
    QTest::newRow("option of two other actions") << QStringList{"meters", "import", "P", "f.csv", "--show-keys"} << 2 << "meters import: --show-keys belongs to 'meters list' or 'meters export'";
    QTest::newRow("short option of another action") << QStringList{"image", "show", "f.bin", "-o", "x"} << 2 << "image show: -o belongs to 'image build'";
    QTest::newRow("config new with --json") << QStringList{"config", "new", "Q", "--json"} << 2 << "config new: --json belongs to 'config list'";
    QTest::newRow("lang check with --json") << QStringList{"lang", "check", "f.lng", "--json"} << 2 << "lang check: --json belongs to 'lang show'";
    QTest::newRow("both import modes") << QStringList{"meters", "import", "P", "f.csv", "--replace", "--append"} << 2 << "meters: say";
    QTest::newRow("--data without its folder") << QStringList{"config", "list", "--data"} << 2 << "--data needs a folder";
    QTest::newRow("no such configuration") << QStringList{"comm", "show", "Q"} << 1 << "Q is neither a configuration in";
    QTest::newRow("unknown option") << QStringList{"meters", "export", "P", "--keys"} << 2 << "Unknown option 'keys'";
    // clang-format on
}

void TestCliProvision::usage() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestUtil::ProgramFolder data;
    QCOMPARE(cli(data, {QStringLiteral("config"), QStringLiteral("new"), QStringLiteral("P")}).exitCode, 0);
    // --data at the end, where this row's own arguments may end in a bare --data.
    const RunResult r = TestUtil::runCli(args.endsWith(QStringLiteral("--data"))
                                             ? args
                                             : args + QStringList{QStringLiteral("--data"), data.path()});
    QVERIFY2(r.exitCode == exitCode, r.err);
    QVERIFY2(text(r.err).startsWith(QStringLiteral("talvencfg-cli: ") + message), r.err);
    QVERIFY(r.out.isEmpty());

    const RunResult help = TestUtil::runCli({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    for (const char *line : {"Exit codes:", "  3  update: the ping found no device",
                             "  7  update: the updater is still running after the wait; it is left running"})
        QVERIFY2(help.out.contains(line), line);
}

QTEST_GUILESS_MAIN(TestCliProvision)
#include "tst_cli_provision.moc"
