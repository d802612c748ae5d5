#include "tests/support/TestUtil.h"

#include "comm/CommSettings.h"
#include "image/CreateBin.h"
#include "settings/AppPaths.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString Example2 = QStringLiteral(TALVEN_TEST_DATA "/example2");

// A configuration folder holding a copy of the example's files.
void copyExample(const TestUtil::ProgramFolder &folder) {
    for (const QString &name : {QStringLiteral("ParGen.xml"), QStringLiteral("wMBus_Access.xml")})
        folder.write(name, TestUtil::readFile(Example2 + QLatin1Char('/') + name));
}

// A configuration folder holding the given files; an empty one is left out.
void writeConfiguration(const TestUtil::ProgramFolder &folder, const QByteArray &parGen,
                        const QByteArray &access) {
    if (!parGen.isEmpty())
        folder.write(QStringLiteral("ParGen.xml"), parGen);
    if (!access.isEmpty())
        folder.write(QStringLiteral("wMBus_Access.xml"), access);
}

QString text(const QByteArray &bytes) {
    return QString::fromUtf8(bytes);
}

// The lines of standard error that are not warnings.
QStringList errorLines(const QByteArray &err) {
    QStringList lines;
    for (const QString &line : text(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("talvencfg-cli: warning: ")))
            lines << line;
    }
    return lines;
}

// What Update Device says of a configuration whose ParGen.xml was never saved.
// ParGen.xml as Set Communication saves its defaults: a file that holds none of its elements
// (<Par_Gen/>) is warned about.
const QByteArray SavedDefaults = CommSettings::defaults().toXml();
const QString NeverSaved =
    QStringLiteral("ParGen.xml: Step 2: Set Communication has not been saved for this configuration");

} // namespace

class TestCliImage : public QObject {
    Q_OBJECT
private slots:
    void buildAndShow();
    void buildToFile();
    void buildErrorWritesNothing();
    void buildSeveral();
    void buildManyInOrder();
    void buildWarnsOfWhatTheDialogsRefuse();
    void buildStrictRefuses();
    void showConfigurationByName();
    void showRejects_data();
    void showRejects();
    void showRefusesHugeFiles();
    void check_data();
    void check();
    void checkWarnings_data();
    void checkWarnings();
    void usage_data();
    void usage();
};

void TestCliImage::buildAndShow() {
    TestUtil::ProgramFolder folder;
    copyExample(folder);
    const auto built = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), folder.path()});
    QCOMPARE(built.exitCode, 0);
    const QByteArray image = folder.read(QStringLiteral("bin/bank.bin"));
    QCOMPARE(image.size(), 3072);
    QCOMPARE(image.mid(3068).toHex(), QByteArray("e80d0000"));
    QCOMPARE(image.left(8).toHex(), QByteArray("3412785634120107"));

    const QString bank = folder.file(QStringLiteral("bin/bank.bin"));
    const auto shown = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("show"), bank});
    QCOMPARE(shown.exitCode, 0);
    const QString out = text(shown.out);
    for (const char *line :
         {"device IP: 192.168.1.100", "subnet mask: 255.255.255.0", "gateway: 192.168.1.1", "port: 10001",
          "port copy: 10001", "IP Companion: 192.168.1.10", "mode code: 5 (T)",
          "radio channel: 0 (1a @ 4800 bps)", "filter: 1", "RSSI: on, LQI: off, length: on (options 0x9F)",
          "access count: 1",
          "meter 1: manufacturer id 0x1234, address 0x12345678, version 1, device type 7, key none\n",
          "checksum: stored 3560, computed 3560: checksum OK"})
        QVERIFY2(out.contains(QLatin1String(line)), line);
    QVERIFY(!out.contains(QLatin1String("reserved")));

    const auto keys = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("show"), bank, QStringLiteral("--show-keys")});
    QVERIFY(
        text(keys.out).contains(QLatin1String("key none [00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00]")));

    const auto json =
        TestUtil::runCli({QStringLiteral("image"), QStringLiteral("show"), bank, QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(o.value(QStringLiteral("ip")).toString(), QStringLiteral("192.168.1.100"));
    QCOMPARE(o.value(QStringLiteral("mode")).toString(), QStringLiteral("T"));
    QCOMPARE(o.value(QStringLiteral("storedChecksum")).toInt(), 3560);
    QCOMPARE(o.value(QStringLiteral("checksumOk")).toBool(), true);
    QVERIFY(!json.out.contains("keyBytes"));

    TestUtil::ProgramFolder empty;
    QCOMPARE(TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), empty.path()}).exitCode, 0);
    const auto plain = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("show"), empty.file(QStringLiteral("bin/bank.bin"))});
    QVERIFY(text(plain.out).contains(QLatin1String("gateway: not used")));
    QVERIFY(text(plain.out).contains(QLatin1String("mode code: 0 (no mode)")));
    QVERIFY(text(plain.out).contains(QLatin1String("checksum: stored 3873, computed 3873: checksum OK")));
}

void TestCliImage::buildToFile() {
    TestUtil::ProgramFolder folder;
    copyExample(folder);
    const QString target = folder.file(QStringLiteral("out.bin"));
    const auto built = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("build"), folder.path(), QStringLiteral("-o"), target});
    QCOMPARE(built.exitCode, 0);
    QCOMPARE(TestUtil::readFile(target).mid(3068).toHex(), QByteArray("e80d0000"));
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("bin"))));
}

void TestCliImage::buildErrorWritesNothing() {
    TestUtil::ProgramFolder folder;
    copyExample(folder);
    folder.write(QStringLiteral("bin/bank.bin"), "previous");
    folder.write(QStringLiteral("wMBus_Access.xml"),
                 "<COBID><row Enable=\"Y\" ManufacturerID=\"1\"/></COBID>");
    const auto built = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), folder.path()});
    QCOMPARE(built.exitCode, 1);
    QVERIFY2(text(built.err).contains(QLatin1String("row 1: the attribute \"Address\" is missing")),
             built.err);
    QCOMPARE(folder.read(QStringLiteral("bin/bank.bin")), QByteArray("previous"));

    const QString target = folder.file(QStringLiteral("out.bin"));
    QCOMPARE(TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), folder.path(),
                               QStringLiteral("-o"), target})
                 .exitCode,
             1);
    QVERIFY(!QFile::exists(target));
}

// Each configuration is built whatever became of the ones before; one line for each, in order;
// a failing one keeps its old bank.bin and leaves no temporary file.
void TestCliImage::buildSeveral() {
    TestUtil::ProgramFolder one, broken, blocked, four;
    for (const TestUtil::ProgramFolder *folder : {&one, &broken, &blocked, &four})
        copyExample(*folder);
    one.write(QStringLiteral("bin/bank.bin"), QByteArray(5000, 'o'));
    broken.write(QStringLiteral("bin/bank.bin"), "previous");
    broken.write(QStringLiteral("wMBus_Access.xml"),
                 "<COBID><row Enable=\"Y\" ManufacturerID=\"1\"/></COBID>");
    blocked.write(QStringLiteral("bin"), "a file where the bin folder belongs");
    const auto built =
        TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), one.path(), broken.path(),
                          blocked.path(), four.path(), QStringLiteral("/nonexistent/config")});
    QCOMPARE(built.exitCode, 1);
    const QString bank = QStringLiteral("bin/bank.bin");
    QCOMPARE(text(built.out),
             QStringLiteral("wrote %1\nwrote %2\n")
                 .arg(QDir::toNativeSeparators(one.file(bank)), QDir::toNativeSeparators(four.file(bank))));
    const QStringList errors = errorLines(built.err);
    QCOMPARE(errors.size(), 3);
    QVERIFY2(errors.at(0).contains(QLatin1String("row 1: the attribute \"Address\" is missing")), built.err);
    // The list that cannot be read is what wM-Bus Access would refuse too: a warning before.
    QVERIFY2(text(built.err).startsWith(
                 QStringLiteral("talvencfg-cli: warning: %1: wMBus_Access.xml: ").arg(broken.path())),
             built.err);
    QVERIFY2(errors.at(1).startsWith(QStringLiteral("talvencfg-cli: cannot write %1: ")
                                         .arg(QDir::toNativeSeparators(blocked.file(bank)))),
             built.err);
    QVERIFY2(errors.at(2).contains(QLatin1String("/nonexistent/config")), built.err);

    // The same bytes as one configuration alone.
    TestUtil::ProgramFolder alone;
    copyExample(alone);
    QCOMPARE(TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), alone.path()}).exitCode, 0);
    for (const TestUtil::ProgramFolder *folder : {&one, &four}) {
        QCOMPARE(folder->read(bank), alone.read(bank));
        QCOMPARE(QDir(folder->file(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("bank.bin")});
#ifdef Q_OS_UNIX
        QCOMPARE(QFile::permissions(folder->file(bank)) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner);
#endif
    }
    QCOMPARE(broken.read(bank), QByteArray("previous"));
    QCOMPARE(QDir(broken.file(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("bank.bin")});
}

// Enough configurations to be built on several threads: the lines still come in their order.
void TestCliImage::buildManyInOrder() {
    TestUtil::ProgramFolder root;
    QStringList configs;
    QString expectedOut;
    for (int i = 0; i < 80; ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        configs.append(root.file(name));
        if (i == 13 || i == 61) {
            root.write(name + QStringLiteral("/wMBus_Access.xml"), "<COBID><row Enable=\"Y\"/></COBID>");
            continue;
        }
        for (const QString &file : {QStringLiteral("ParGen.xml"), QStringLiteral("wMBus_Access.xml")})
            root.write(name + QLatin1Char('/') + file,
                       TestUtil::readFile(Example2 + QLatin1Char('/') + file));
        expectedOut +=
            QStringLiteral("wrote %1\n").arg(QDir::toNativeSeparators(root.file(name + "/bin/bank.bin")));
    }
    const auto built =
        TestUtil::runCli(QStringList{QStringLiteral("image"), QStringLiteral("build")} + configs);
    QCOMPARE(built.exitCode, 1);
    QCOMPARE(text(built.out), expectedOut);
    const QStringList errors = errorLines(built.err);
    QCOMPARE(errors.size(), 2);
    QVERIFY2(errors.at(0).startsWith(QStringLiteral("talvencfg-cli: %1: ").arg(configs.at(13))), built.err);
    QVERIFY2(errors.at(1).startsWith(QStringLiteral("talvencfg-cli: %1: ").arg(configs.at(61))), built.err);
    const QByteArray image = root.read(QStringLiteral("c0/bin/bank.bin"));
    QCOMPARE(image.mid(3068).toHex(), QByteArray("e80d0000"));
    QCOMPARE(root.read(QStringLiteral("c79/bin/bank.bin")), image);
    QVERIFY(!QFile::exists(root.file(QStringLiteral("c13/bin"))));
}

// The image is built from the files as they are, byte for byte as buildDeviceImage() makes it, and
// each failure of the dialogs' checks is a warning on standard error: one configuration, one to a
// FILE, several.
void TestCliImage::buildWarnsOfWhatTheDialogsRefuse() {
    TestUtil::ProgramFolder fresh, refused, valid;
    refused.write(QStringLiteral("ParGen.xml"), "<Par_Gen><Ethernet_PORT>0</Ethernet_PORT></Par_Gen>");
    copyExample(valid);
    const QString bank = QStringLiteral("bin/bank.bin");
    const auto expected = [](const TestUtil::ProgramFolder &folder) {
        AppPaths paths;
        paths.projectDir = folder.path();
        QByteArray image;
        QString error;
        if (!buildDeviceImage(paths, &image, &error))
            qFatal("%s", qPrintable(error));
        return image;
    };
    const QString neverSaved =
        QStringLiteral("talvencfg-cli: warning: %1: %2\n").arg(fresh.path(), NeverSaved);

    auto built = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), fresh.path()});
    QCOMPARE(built.exitCode, 0);
    QCOMPARE(text(built.err), neverSaved);
    QCOMPARE(text(built.out), QStringLiteral("wrote %1\n").arg(QDir::toNativeSeparators(fresh.file(bank))));
    QCOMPARE(fresh.read(bank), expected(fresh));
    // Port 0 and no radio mode: what the device would get.
    QCOMPARE(fresh.read(bank).size(), 3072);

    const QString target = fresh.file(QStringLiteral("out.bin"));
    built = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("build"), fresh.path(), QStringLiteral("-o"), target});
    QCOMPARE(built.exitCode, 0);
    QCOMPARE(text(built.err), neverSaved);
    QCOMPARE(TestUtil::readFile(target), expected(fresh));

    QVERIFY(QFile::remove(fresh.file(bank)));
    built = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("build"), fresh.path(), refused.path(), valid.path()});
    QCOMPARE(built.exitCode, 0);
    QCOMPARE(text(built.err),
             neverSaved +
                 QStringLiteral("talvencfg-cli: warning: %1: ParGen.xml: Error Ethernet!! Port must be "
                                "different to 0 or 10000 and between 1 and 65535\n")
                     .arg(refused.path()));
    for (const TestUtil::ProgramFolder *folder : {&fresh, &refused, &valid})
        QCOMPARE(folder->read(bank), expected(*folder));
}

// --strict builds nothing for a configuration the dialogs refuse, and fails as a build that failed;
// the others of a batch are built.
void TestCliImage::buildStrictRefuses() {
    TestUtil::ProgramFolder fresh, valid;
    copyExample(valid);
    fresh.write(QStringLiteral("bin/bank.bin"), "previous");
    const QString bank = QStringLiteral("bin/bank.bin");
    const QString strict = QStringLiteral("--strict");

    auto built = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), fresh.path(), strict});
    QCOMPARE(built.exitCode, 1);
    QCOMPARE(text(built.err),
             QStringLiteral("talvencfg-cli: %1: %2\ntalvencfg-cli: %1: not built: the dialogs' "
                            "checks refuse it\n")
                 .arg(fresh.path(), NeverSaved));
    QVERIFY(built.out.isEmpty());
    QCOMPARE(fresh.read(bank), QByteArray("previous"));

    const QString target = fresh.file(QStringLiteral("out.bin"));
    built = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), fresh.path(),
                              QStringLiteral("-o"), target, strict});
    QCOMPARE(built.exitCode, 1);
    QVERIFY(!QFileInfo::exists(target));

    built = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("build"), fresh.path(), valid.path(), strict});
    QCOMPARE(built.exitCode, 1);
    QCOMPARE(text(built.out), QStringLiteral("wrote %1\n").arg(QDir::toNativeSeparators(valid.file(bank))));
    QCOMPARE(errorLines(built.err).size(), 2);
    QCOMPARE(fresh.read(bank), QByteArray("previous"));
    QCOMPARE(valid.read(bank).size(), 3072);

    // What the dialogs accept is built as without --strict.
    built = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), valid.path(), strict});
    QCOMPARE(built.exitCode, 0);
    QVERIFY(built.err.isEmpty());
}

// image show takes a configuration's name for its bin/bank.bin; a file of that name comes first.
void TestCliImage::showConfigurationByName() {
    TestUtil::ProgramFolder data;
    const QString folder = data.configFolder(QStringLiteral("Plant 1"));
    for (const QString &name : {QStringLiteral("ParGen.xml"), QStringLiteral("wMBus_Access.xml")})
        TestUtil::writeFile(folder + u'/' + name, TestUtil::readFile(Example2 + QLatin1Char('/') + name));
    const QStringList withData{QStringLiteral("--data"), data.path()};
    QCOMPARE(TestUtil::runCli(withData + QStringList{QStringLiteral("image"), QStringLiteral("build"),
                                                     QStringLiteral("Plant 1")})
                 .exitCode,
             0);
    const auto shown = TestUtil::runCli(
        withData + QStringList{QStringLiteral("image"), QStringLiteral("show"), QStringLiteral("Plant 1")});
    QCOMPARE(shown.exitCode, 0);
    QVERIFY2(text(shown.out).startsWith(
                 QStringLiteral("file: %1\n")
                     .arg(QDir::toNativeSeparators(folder + QStringLiteral("/bin/bank.bin")))),
             shown.out);
    QVERIFY2(text(shown.out).contains(QLatin1String("checksum: stored 3560, computed 3560: checksum OK")),
             shown.out);
    // The folder's path names it too.
    QCOMPARE(TestUtil::runCli({QStringLiteral("image"), QStringLiteral("show"), folder}).exitCode, 0);
    // Neither a file nor a configuration: the file is not there.
    const auto missing = TestUtil::runCli(
        withData + QStringList{QStringLiteral("image"), QStringLiteral("show"), QStringLiteral("Plant 2")});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains("Plant 2"), missing.err);
}

// A device or a huge file is refused by its size, not read whole.
void TestCliImage::showRefusesHugeFiles() {
    TestUtil::ProgramFolder folder;
    QFile big(folder.file(QStringLiteral("big.bin")));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(1) << 30));
    big.close();
    QStringList paths{big.fileName()};
#ifdef Q_OS_UNIX
    paths.prepend(QStringLiteral("/dev/zero"));
#endif
    for (const QString &path : paths) {
        const auto r = TestUtil::runCli({QStringLiteral("image"), QStringLiteral("show"), path});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("is not a file of at most 65536 bytes"), r.err.constData());
    }
}

void TestCliImage::showRejects_data() {
    QTest::addColumn<int>("offset"); // -1: cut the last byte
    QTest::addColumn<QString>("says");
    QTest::newRow("short file") << -1 << "3071 bytes, not 3072";
    QTest::newRow("checksum") << 2000 << "checksum WRONG";
    QTest::newRow("meter bytes do not count") << 5 << "checksum OK";
}

void TestCliImage::showRejects() {
    QFETCH(int, offset);
    QFETCH(QString, says);
    TestUtil::ProgramFolder folder;
    copyExample(folder);
    QCOMPARE(TestUtil::runCli({QStringLiteral("image"), QStringLiteral("build"), folder.path()}).exitCode, 0);
    QByteArray image = folder.read(QStringLiteral("bin/bank.bin"));
    if (offset < 0)
        image.chop(1);
    else
        image[offset] = char(image[offset] + 1);
    folder.write(QStringLiteral("changed.bin"), image);
    const auto shown = TestUtil::runCli(
        {QStringLiteral("image"), QStringLiteral("show"), folder.file(QStringLiteral("changed.bin"))});
    QVERIFY2(text(shown.out).contains(says), shown.out);
    QCOMPARE(shown.exitCode, says == QLatin1String("checksum OK") ? 0 : 1);
}

void TestCliImage::check_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QByteArray meter = "<row Enable=\"Y\" ManufacturerID=\"1\" Address=\"1\" Version=\"1\" DeviceType=\"1\"";
    for (int k = 1; k <= 16; ++k)
        meter += " Key" + QByteArray::number(k) + "=\"0\"";
    meter += " KeyEnable=\"N\" Mnemonic=\"\"/>";
    QByteArray badVersion = meter;
    badVersion.replace("Version=\"1\"", "Version=\"256\"");
    QByteArray badKey = meter;
    badKey.replace("KeyEnable=\"N\"", "KeyEnable=\"Y\"").replace("Key1=\"0\"", "Key1=\"x\"");
    // clang-format off
    QTest::newRow("no files") << QByteArray() << QByteArray() << 1
        << "ParGen.xml: Step 2: Set Communication has not been saved for this configuration (ParGen.xml does "
           "not exist: the device would get the image's reset values, such as port 0 and no radio mode, not "
           "the dialog's defaults)\n";
    QTest::newRow("settings only") << SavedDefaults << QByteArray() << 0 << QString();
    QTest::newRow("valid") << SavedDefaults << "<COBID>" + meter + "</COBID>" << 0 << QString();
    QTest::newRow("settings") << QByteArray("<Par_Gen><Ethernet_IP1>a</Ethernet_IP1><Ethernet_PORT>0</Ethernet_PORT></Par_Gen>") << QByteArray() << 1
        << "ParGen.xml: Error Ethernet!! IP Address 1 must be between 0 and 255\n"
           "ParGen.xml: Error Ethernet!! Port must be different to 0 or 10000 and between 1 and 65535\n"
           "ParGen.xml: warning: Ethernet_IP1 \"a\" is not a number: the device gets the fallback 192\n";
    QTest::newRow("meters") << SavedDefaults << "<COBID>" + meter + meter + badVersion + badKey + "</COBID>" << 1
        << "wMBus_Access.xml: Error row 3!! Version must be between 0x00 and 0xFF\n"
           "wMBus_Access.xml: Error row 4!! Key (Byte 1) must be between 0x00 and 0xFF\n"
           "wMBus_Access.xml: warning: row 3: Version \"256\" does not fit 8 bits: the device gets 0\n";
    QTest::newRow("broken settings file") << QByteArray("<Par_Gen>") << QByteArray() << 1 << "ParGen.xml: ";
    // The image build passes a switched-off row over, values or not; so does the check, and the
    // rows after it keep their numbers in the file.
    QTest::newRow("switched-off row without values") << SavedDefaults << QByteArray("<COBID><row Enable=\"N\"/></COBID>") << 0 << QString();
    QTest::newRow("rows after a switched-off row without values")
        << SavedDefaults << "<COBID>" + meter + "<row Enable=\"N\"/>" + badVersion + "</COBID>" << 1
        << "wMBus_Access.xml: Error row 3!! Version must be between 0x00 and 0xFF\n"
           "wMBus_Access.xml: warning: row 3: Version \"256\" does not fit 8 bits: the device gets 0\n";
    QTest::newRow("switched-on row without values")
        << SavedDefaults << QByteArray("<COBID><row Enable=\"Y\"/></COBID>") << 1
        << "wMBus_Access.xml: Row 1 of the access list has no attribute \"ManufacturerID\"\n";
    QTest::newRow("incomplete row") << SavedDefaults << QByteArray("<COBID><row ManufacturerID=\"1\" Address=\"x\"/></COBID>") << 1
        << "wMBus_Access.xml: Row 1 of the access list has no attribute \"Version\"\n"
           "wMBus_Access.xml: Error row 1!! Address must be between 0x00000000 and 0xFFFFFFFF\n"
           "wMBus_Access.xml: Error row 1!! Version must be between 0x00 and 0xFF\n"
           "wMBus_Access.xml: Error row 1!! Device Type must be between 0x00 and 0xFF\n";
    // clang-format on
}

void TestCliImage::check() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    TestUtil::ProgramFolder folder;
    writeConfiguration(folder, parGen, access);
    const auto result = TestUtil::runCli({QStringLiteral("check"), folder.path()});
    QCOMPARE(result.exitCode, exitCode);
    if (out.endsWith(u'\n'))
        QCOMPARE(text(result.out), out);
    else
        QVERIFY2(text(result.out).startsWith(out), result.out);
}

void TestCliImage::checkWarnings_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<QString>("out"); // the warnings, each after the file prefix
    const auto meter = [](const QByteArray &changes) {
        QByteArray row =
            "<row Enable=\"Y\" ManufacturerID=\"1\" Address=\"1\" Version=\"1\" DeviceType=\"1\"";
        for (int k = 1; k <= 16; ++k)
            row += " Key" + QByteArray::number(k) + "=\"0\"";
        return "<COBID>" + row + " KeyEnable=\"N\" Mnemonic=\"\"" + changes + "/></COBID>";
    };
    QByteArray keyWithBlank = meter("");
    keyWithBlank.replace("KeyEnable=\"N\"", "KeyEnable=\" Y\"");
    // clang-format off
    QTest::newRow("none") << QByteArray("<Par_Gen><Ethernet_IP1>10</Ethernet_IP1><Ethernet_IP_Comp1>10</Ethernet_IP_Comp1>"
                                        "</Par_Gen>")
                          << meter("") << QString();
    QTest::newRow("declaration first")
        << QByteArray("<?xml version=\"1.0\"?><Par_Gen><Ethernet_IP1>10</Ethernet_IP1></Par_Gen>")
        << "<?xml version=\"1.0\"?>" + meter("")
        << "ParGen.xml: warning: read as empty: the file starts with an XML declaration\n"
           "wMBus_Access.xml: warning: read as empty: the file starts with an XML declaration\n";
    QTest::newRow("key switch with a blank") << SavedDefaults << keyWithBlank
        << "wMBus_Access.xml: warning: row 1: KeyEnable \" Y\" is neither \"Y\" nor \"N\": the device gets no key\n";
    QTest::newRow("attribute wrongly cased") << SavedDefaults << meter(" enable=\"N\"")
        << "wMBus_Access.xml: warning: row 1: attribute \"enable\" is ignored: the name is \"Enable\" (names are case-sensitive)\n";
    QTest::newRow("unknown attribute") << SavedDefaults << meter(" Colour=\"red\"")
        << "wMBus_Access.xml: warning: row 1: unknown attribute \"Colour\" is ignored\n";
    QTest::newRow("key byte and address read as decimal")
        << SavedDefaults << meter("").replace("Address=\"1\"", "Address=\"11223344\"").replace("Key2=\"0\"", "Key2=\"10\"")
        << "wMBus_Access.xml: warning: row 1, Address \"11223344\": read as decimal 11223344 = 0x00AB4130; write 0x11223344 for hex\n"
           "wMBus_Access.xml: warning: row 1, Key (Byte 2) \"10\": read as decimal 10 = 0x0A; write 0x10 for hex\n";
    QTest::newRow("element misspelt, gateway switch")
        << QByteArray("<Par_Gen><ethernet_ip1>10</ethernet_ip1><Ethernet_EN_GAT>yes</Ethernet_EN_GAT></Par_Gen>") << QByteArray()
        << "ParGen.xml: warning: element \"ethernet_ip1\" is ignored: the name is \"Ethernet_IP1\" (names are case-sensitive)\n"
           "ParGen.xml: warning: Ethernet_EN_GAT \"yes\" is neither \"0\" nor \"1\": the dialog shows it off, the device gets the gateway on\n";
    QTest::newRow("trailing blank becomes the fallback")
        << QByteArray("<Par_Gen><Ethernet_GAT1>10 </Ethernet_GAT1><Ethernet_EN_GAT>yes</Ethernet_EN_GAT></Par_Gen>") << QByteArray()
        << "ParGen.xml: warning: Ethernet_EN_GAT \"yes\" is neither \"0\" nor \"1\": the dialog shows it off, the device gets the gateway on\n"
           "ParGen.xml: warning: Ethernet_GAT1 \"10 \" is not a number: the device gets the fallback 192\n";
    // What Set Communication saves unasked is never warned about: gateway octets left blank while
    // the gateway is off (the device gets 255.255.255.255).
    QTest::newRow("gateway off, octets blank or not numbers")
        << QByteArray("<Par_Gen><Ethernet_GAT1>  </Ethernet_GAT1><Ethernet_GAT2>x</Ethernet_GAT2><Ethernet_GAT3>999</Ethernet_GAT3><Ethernet_EN_GAT>0</Ethernet_EN_GAT></Par_Gen>")
        << QByteArray() << QString();
    QTest::newRow("gateway switch missing, octet not a number")
        << QByteArray("<Par_Gen><Ethernet_GAT4>x</Ethernet_GAT4></Par_Gen>") << QByteArray() << QString();
    // A meter switched off (wM-Bus Access asks before it saves one): the device does not take it.
    QTest::newRow("Enable never ticked") << SavedDefaults << meter("").replace("Enable=\"Y\"", "Enable=\"\"")
        << "wMBus_Access.xml: warning: Row 1 holds a meter but is switched off: the device will not accept it.\n";
    // Rows numbered as in the file, past a switched-off row without values (which holds no meter).
    QByteArray switchedOff = "<COBID>";
    int address = 0;
    for (const char *enable : {"Y", "N", "", "n", "-", "Y", "N", "Y"}) {
        switchedOff += QByteArray(enable) == "-" ? QByteArray("<row Enable=\"N\"/>")
            : meter("").replace("Enable=\"Y\"", "Enable=\"" + QByteArray(enable) + "\"")
                  .replace("Address=\"1\"", "Address=\"" + QByteArray::number(++address) + "\"")
                  .replace("<COBID>", "").replace("</COBID>", "");
    }
    QTest::newRow("meters switched off") << SavedDefaults << switchedOff + "</COBID>"
        << "wMBus_Access.xml: warning: Rows 2\u20134, 7 hold a meter but are switched off: the device will not accept them.\n";
    QTest::newRow("number cut to its field")
        << QByteArray("<Par_Gen><wMBus_Radio_Channel>300</wMBus_Radio_Channel></Par_Gen>") << QByteArray()
        << "ParGen.xml: warning: wMBus_Radio_Channel \"300\" does not fit 8 bits: the device gets 44\n";
    QTest::newRow("mask not contiguous")
        << QByteArray("<Par_Gen><Ethernet_SM2>0</Ethernet_SM2></Par_Gen>") << QByteArray()
        << "ParGen.xml: warning: the subnet mask 255.0.255.0 is not contiguous (its 1 bits must all come first)\n";
    QTest::newRow("broadcast address, gateway elsewhere")
        << QByteArray("<Par_Gen><Ethernet_IP4>255</Ethernet_IP4><Ethernet_GAT3>1</Ethernet_GAT3><Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen>") << QByteArray()
        << "ParGen.xml: warning: the IP address 192.168.0.255 is the broadcast address of its subnet\n"
           "ParGen.xml: warning: the gateway 192.168.1.1 is outside the device's subnet 192.168.0.0/24\n";
    // An emptied settings file: every value a default, seen before it is sent. An access list
    // without rows is a list of no meters.
    const QString noElement = QStringLiteral("ParGen.xml: warning: the file holds none of the settings' elements: "
                                             "every value is a default, not one chosen in Set Communication\n");
    QTest::newRow("settings file holding no element") << QByteArray("<Par_Gen></Par_Gen>") << QByteArray("<COBID></COBID>")
        << noElement;
    QTest::newRow("settings file holding only unknown elements")
        << QByteArray("<Par_Gen><Port>10001</Port><!-- kept --></Par_Gen>") << QByteArray()
        << noElement + "ParGen.xml: warning: unknown element \"Port\" is ignored\n";
    QTest::newRow("one element is enough")
        << QByteArray("<Par_Gen><Ethernet_PORT>10001</Ethernet_PORT></Par_Gen>") << QByteArray("<COBID/>") << QString();
    // clang-format on
}

void TestCliImage::checkWarnings() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    QFETCH(QString, out);
    TestUtil::ProgramFolder folder;
    writeConfiguration(folder, parGen, access);
    const auto plain = TestUtil::runCli({QStringLiteral("check"), folder.path()});
    QCOMPARE(text(plain.out), out);
    QCOMPARE(plain.exitCode, 0); // warnings alone do not fail
    const auto strict =
        TestUtil::runCli({QStringLiteral("check"), QStringLiteral("--strict"), folder.path()});
    QCOMPARE(text(strict.out), out);
    QCOMPARE(strict.exitCode, out.isEmpty() ? 0 : 1);
}

void TestCliImage::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("image alone") << QStringList{QStringLiteral("image")} << 2;
    QTest::newRow("unknown action") << QStringList{QStringLiteral("image"), QStringLiteral("make"),
                                                   QStringLiteral(".")}
                                    << 2;
    QTest::newRow("json with build") << QStringList{QStringLiteral("image"), QStringLiteral("build"),
                                                    QStringLiteral("."), QStringLiteral("--json")}
                                     << 2;
    QTest::newRow("missing folder") << QStringList{QStringLiteral("image"), QStringLiteral("build"),
                                                   QStringLiteral("/nonexistent/config")}
                                    << 1;
    QTest::newRow("missing file") << QStringList{QStringLiteral("image"), QStringLiteral("show"),
                                                 QStringLiteral("/nonexistent/bank.bin")}
                                  << 1;
    QTest::newRow("check alone") << QStringList{QStringLiteral("check")} << 2;
    QTest::newRow("check missing folder")
        << QStringList{QStringLiteral("check"), QStringLiteral("/nonexistent/config")} << 1;
}

void TestCliImage::usage() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const auto result = TestUtil::runCli(args);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY(result.err.startsWith("talvencfg-cli: "));
}

QTEST_GUILESS_MAIN(TestCliImage)
#include "tst_cli_image.moc"
