/*
 * Checks the device image byte by byte: building it from the two XML files, saving it, summing it
 * and decoding it again. Expected images are written as patches, offsets with bytes laid over
 * zeros, independent of the writer under test. Data functions supply XML text and patches to the
 * test of the same name, which writes the text into a fresh ProgramFolder through build() and
 * compares the result. In these images meter entries of 32 bytes lie below offset 1024, settings
 * start there, and their checksum stands at 3068. A failing build must leave the caller's image as
 * it was.
 */
#include "checks/ConfigCheck.h"
#include "image/CreateBin.h"
#include "image/DecodedImage.h"
#include "image/ImageLayout.h"
#include "image/ImageWriter.h"
#include "settings/AppPaths.h"
#include "tests/support/TestUtil.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#ifdef Q_OS_UNIX
#endif

namespace {

// The permission bits of the file itself, without the "user" view of them.
constexpr QFile::Permissions OwnerGroupOther = QFile::Permissions(0x7077);

// Bytes to expect at given offsets of the image.
using Patch = QList<QPair<int, QByteArray>>;

// Replaces as many bytes as each patch holds, so the image keeps its size and later offsets stay
// right. Patches go on in order; where two overlap, the later one wins.
void apply(QByteArray &image, const Patch &patch) {
    for (const auto &[offset, bytes] : patch)
        image.replace(offset, bytes.size(), bytes);
}

// QByteArray::fromHex skips characters that are not hex digits, so a blank may group the digits,
// as in example2Image().
QByteArray hexBytes(const char *hex) {
    return QByteArray::fromHex(hex);
}

// The image of a configuration without ParGen.xml and wMBus_Access.xml, byte by byte.
QByteArray emptyConfigurationImage() {
    // Starting from zeros makes each byte that no patch names an expected 0, since the tests
    // compare the whole image.
    QByteArray image(ImageLayout::Size, '\0');
    // Numbers are stored low byte first. The bytes at 3068 are the plain sum of the bytes from
    // 1024 up to there: 210F0000 is 0x0F21, or 3873. Changing a patch in that range means working
    // this sum out again.
    apply(image, {{1024, hexBytes("90D00300")},
                  {1028, hexBytes("90D00300")},
                  {1032, hexBytes("80250000")},
                  {1064, hexBytes("C0A80005")},
                  {1068, hexBytes("FFFFFF00")},
                  {1072, hexBytes("FFFFFFFF")},
                  {1076, hexBytes("1027")},
                  {1083, hexBytes("01")},
                  {1084, hexBytes("80250000")},
                  {1096, hexBytes("C0A8000A")},
                  {1528, hexBytes("004B0000")},
                  {1552, hexBytes("01")},
                  {1558, hexBytes("08")},
                  {1594, hexBytes("1E")},
                  {1608, hexBytes("030505")},
                  {1620, hexBytes("007C0600")},
                  {3068, hexBytes("210F0000")}});
    return image;
}

// The image of the configuration in tests/data/example2.
QByteArray example2Image() {
    QByteArray image = emptyConfigurationImage();
    // The first patch is one meter entry: id 0x1234, address 0x12345678, version 1, type 7. The
    // sum drops from 3873 to 3560 (0x0DE8), mainly because the gateway C0A80101 adds 362 where the
    // unused FFFFFFFF added 1020.
    apply(image, {{0, hexBytes("3412785634120107")},
                  {1064, hexBytes("C0A80164FFFFFF00C0A80101102711271127 0001")},
                  {1096, hexBytes("C0A8010A")},
                  {1588, hexBytes("01")},
                  {1592, hexBytes("05")},
                  {1594, hexBytes("9F")},
                  {1614, hexBytes("01")},
                  {3068, hexBytes("E80D0000")}});
    return image;
}

// Writes the two files (an empty text: no file) and builds the image.
bool build(const TestUtil::ProgramFolder &folder, const QByteArray &parGen, const QByteArray &access,
           QByteArray *image, QString *error) {
    const QString parGenPath = folder.file(QStringLiteral("ParGen.xml"));
    const QString accessPath = folder.file(QStringLiteral("wMBus_Access.xml"));
    // An empty text writes nothing but also deletes nothing: what already stands under that name
    // stays. unreadableFileFails() depends on this to keep the directory it puts there.
    if (!parGen.isEmpty())
        folder.write(QStringLiteral("ParGen.xml"), parGen);
    if (!access.isEmpty())
        folder.write(QStringLiteral("wMBus_Access.xml"), access);
    return buildDeviceImage(parGenPath, accessPath, image, error);
}

// Gives a row whose entry begins with the id, then 04030201, 02, 03. KeyEnable is left out unless
// the caller passes it in extra, which is how the tests provoke a missing attribute.
QByteArray meterRow(const QByteArray &enable, const QByteArray &id, const QByteArray &extra = {}) {
    QByteArray row = "<row";
    // Null and empty differ here: QByteArray() leaves the attribute out, while an empty but
    // non-null text would write Enable="".
    if (!enable.isNull())
        row += " Enable=\"" + enable + "\"";
    return row + " ManufacturerID=\"" + id + "\" Address=\"0x01020304\" Version=\"2\" DeviceType=\"3\"" +
           extra + "/>";
}

// Key1 to Key16 get the decimal values 16, 32 and so on up to 256. The last does not fit a byte,
// so an enabled key ends in F0 00 and the low-byte rule is tested along the way.
QByteArray keyAttributes(const QByteArray &keyEnable) {
    QByteArray text = " KeyEnable=\"" + keyEnable + "\"";
    for (int k = 1; k <= 16; ++k)
        text += " Key" + QByteArray::number(k) + "=\"" + QByteArray::number(k * 16) + "\"";
    return text;
}

// Sets the project folder alone; the paths of the XML files and of the saved image are expected to
// follow from it.
AppPaths configuration(const QString &dir) {
    AppPaths paths;
    paths.projectDir = dir;
    return paths;
}

} // namespace

// Lets Patch be the type of a test data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Patch)

class TestDeviceImage : public QObject {
    Q_OBJECT
private slots:
    void workedExamples();
    void communicationSettings_data();
    void communicationSettings();
    void accessList_data();
    void accessList();
    void loaderErrors_data();
    void loaderErrors();
    void builtFromTheChecksReading_data();
    void builtFromTheChecksReading();
    void unreadableFileFails_data();
    void unreadableFileFails();
    void checksumCoversParametersOnly();
    void checksumOfParameterBlock_data();
    void checksumOfParameterBlock();
    void saveCreatesFolderOwnerOnly();
    void failedSaveKeepsPreviousImage();
    void decoder();
};

void TestDeviceImage::workedExamples() {
    TestUtil::ProgramFolder empty;
    QByteArray image;
    QString error;
    QVERIFY(buildDeviceImage(configuration(empty.path()), &image, &error));
    // Comparing as hex text keeps a failure readable, since the image is mostly zero bytes.
    QCOMPARE(image.toHex(), emptyConfigurationImage().toHex());

    QVERIFY(buildDeviceImage(configuration(QStringLiteral(TALVEN_TEST_DATA "/example2")), &image, &error));
    QCOMPARE(image.toHex(), example2Image().toHex());
}

void TestDeviceImage::communicationSettings_data() {
    QTest::addColumn<QByteArray>("elements");
    // Each row lists just the bytes it is about; the test does not look at the others.
    QTest::addColumn<Patch>("expected");
    // With an empty root every setting takes its fallback.
    const Patch fallbacks = {
        {1592, hexBytes("01")},       {1594, hexBytes("1E")},       {1064, hexBytes("C0A80005")},
        {1068, hexBytes("FFFFFF00")}, {1072, hexBytes("FFFFFFFF")}, {1078, hexBytes("11271127")},
        {1096, hexBytes("C0A8000A")}, {1606, hexBytes("00")},       {1614, hexBytes("00")}};
    const QByteArray gateway = "<Ethernet_GAT1>10</Ethernet_GAT1><Ethernet_GAT2>0</Ethernet_GAT2>"
                               "<Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>";
    // clang-format off
    QTest::newRow("empty root") << QByteArray() << fallbacks;
    // The mode number is translated, not copied: 3 gives 11, 4 gives 0B, 2 gives 0F. A leading $
    // marks a hex number.
    QTest::newRow("mode 3") << QByteArray("<wMBus_Mode>3</wMBus_Mode>") << Patch{{1592, hexBytes("11")}};
    QTest::newRow("mode 4") << QByteArray("<wMBus_Mode>$4</wMBus_Mode>") << Patch{{1592, hexBytes("0B")}};
    QTest::newRow("mode 2") << QByteArray("<wMBus_Mode>2</wMBus_Mode>") << Patch{{1592, hexBytes("0F")}};
    // A number outside the known modes, a negative one, an empty text and a letter all end at 01,
    // the value an empty root gives.
    QTest::newRow("mode 7") << QByteArray("<wMBus_Mode>7</wMBus_Mode>") << Patch{{1592, hexBytes("01")}};
    QTest::newRow("mode -1") << QByteArray("<wMBus_Mode>-1</wMBus_Mode>") << Patch{{1592, hexBytes("01")}};
    QTest::newRow("mode empty") << QByteArray("<wMBus_Mode></wMBus_Mode>") << Patch{{1592, hexBytes("01")}};
    QTest::newRow("mode S") << QByteArray("<wMBus_Mode>S</wMBus_Mode>") << Patch{{1592, hexBytes("01")}};
    // Values too large for their field are cut to the low bits and not refused: 0x108 becomes 08
    // here, and 300 (0x12C) becomes 2C in the next row, where the unreadable "x" falls back to 5.
    QTest::newRow("channel 0x108") << QByteArray("<wMBus_Radio_Channel>0x108</wMBus_Radio_Channel>") << Patch{{1606, hexBytes("08")}};
    QTest::newRow("IP1 300") << QByteArray("<Ethernet_IP1>300</Ethernet_IP1><Ethernet_IP4>x</Ethernet_IP4>") << Patch{{1064, hexBytes("2CA80005")}};
    // 70000 is 0x11170; its low 16 bits, 0x1170, are stored as 70 11. The port is written twice,
    // at 1078 and at 1080.
    QTest::newRow("port 70000") << QByteArray("<Ethernet_PORT>70000</Ethernet_PORT>") << Patch{{1078, hexBytes("70117011")}};
    QTest::newRow("port abc") << QByteArray("<Ethernet_PORT>abc</Ethernet_PORT>") << Patch{{1078, hexBytes("11271127")}};
    // The flag counts as off when it is "0" or missing; present but empty, or holding "yes", it
    // counts as on. Off stores FFFFFFFF whatever address is given, and on without an address
    // stores 192.168.0.1.
    QTest::newRow("gateway on") << gateway + "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>" << Patch{{1072, hexBytes("0A000001")}};
    QTest::newRow("gateway flag empty") << gateway + "<Ethernet_EN_GAT/>" << Patch{{1072, hexBytes("0A000001")}};
    QTest::newRow("gateway flag yes") << gateway + "<Ethernet_EN_GAT>yes</Ethernet_EN_GAT>" << Patch{{1072, hexBytes("0A000001")}};
    QTest::newRow("gateway off") << gateway + "<Ethernet_EN_GAT>0</Ethernet_EN_GAT>" << Patch{{1072, hexBytes("FFFFFFFF")}};
    QTest::newRow("gateway flag missing") << gateway << Patch{{1072, hexBytes("FFFFFFFF")}};
    QTest::newRow("gateway fallback") << QByteArray("<Ethernet_EN_GAT>1</Ethernet_EN_GAT>") << Patch{{1072, hexBytes("C0A80001")}};
    // These switches want exactly "1": "true" and "01" leave the options byte at its fallback 1E,
    // and " 1" leaves the filter off two rows further down.
    QTest::newRow("RSSI true, 01") << QByteArray("<wMBus_RSSI>true</wMBus_RSSI><wMBus_Len>01</wMBus_Len>") << Patch{{1594, hexBytes("1E")}};
    // The options byte keeps the fixed bits 1E. RSSI and length together add 0x81, giving 9F; LQI
    // adds 0x20, giving 3E.
    QTest::newRow("RSSI and length") << QByteArray("<wMBus_RSSI>1</wMBus_RSSI><wMBus_LQI>0</wMBus_LQI><wMBus_Len>1</wMBus_Len>") << Patch{{1594, hexBytes("9F")}};
    QTest::newRow("LQI") << QByteArray("<wMBus_LQI>1</wMBus_LQI><wMBus_En_Filter> 1</wMBus_En_Filter>") << Patch{{1594, hexBytes("3E")}, {1614, hexBytes("00")}};
    QTest::newRow("filter") << QByteArray("<wMBus_En_Filter>1</wMBus_En_Filter>") << Patch{{1614, hexBytes("01")}};
    // -1 is cut to its low byte FF. Only the third byte of C0A8000A changes, so the address parts
    // are set one by one.
    QTest::newRow("companion") << QByteArray("<Ethernet_IP_Comp3>-1</Ethernet_IP_Comp3>") << Patch{{1096, hexBytes("C0A8FF0A")}};
    // clang-format on
}

void TestDeviceImage::communicationSettings() {
    QFETCH(QByteArray, elements);
    QFETCH(Patch, expected);
    TestUtil::ProgramFolder folder;
    QByteArray image;
    QString error;
    QVERIFY2(build(folder, "<Par_Gen>" + elements + "</Par_Gen>", {}, &image, &error), qPrintable(error));
    for (const auto &[offset, bytes] : expected)
        QCOMPARE(image.mid(offset, bytes.size()).toHex(), bytes.toHex());

    // The same settings behind an XML declaration are not found: every fallback applies.
    TestUtil::ProgramFolder declared;
    QByteArray fallbackImage;
    QVERIFY(build(declared, "<?xml version=\"1.0\"?><Par_Gen>" + elements + "</Par_Gen>", {}, &fallbackImage,
                  &error));
    // The comparison needs a build from an empty root, not emptyConfigurationImage(): without the
    // file, 1592 and the ports at 1078 are 0, while an empty root gives 01 and 11271127.
    QByteArray emptyRoot;
    QVERIFY(build(declared, "<Par_Gen/>", {}, &emptyRoot, &error));
    QCOMPARE(fallbackImage, emptyRoot);
}

void TestDeviceImage::accessList_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<Patch>("expected");
    const QByteArray noKey = " KeyEnable=\"N\"";
    // Address, version and device type from meterRow(), as they stand in the entry right after the
    // two id bytes.
    const QByteArray entry = hexBytes("04030201"
                                      "02"
                                      "03");
    const QByteArray key = hexBytes("102030405060708090A0B0C0D0E0F000");
    // clang-format off
    QTest::newRow("Y, N, y packed") << meterRow("Y", "1", noKey) + meterRow("N", "2", noKey) + meterRow("y", "3", noKey)
        << Patch{{0, hexBytes("0100") + entry}, {32, hexBytes("0300") + entry}, {64, QByteArray(32, 0)}, {1588, hexBytes("02")}};
    // A missing Enable switches the meter on. The count of switched-on meters is the byte at 1588.
    QTest::newRow("no Enable counts as on") << meterRow(QByteArray(), "$FFFF", noKey) << Patch{{0, hexBytes("FFFF")}, {1588, hexBytes("01")}};
    // A switched-off row is skipped before its attributes are looked at, so missing values in it
    // are no error.
    QTest::newRow("switched off without values") << QByteArray("<row Enable=\"N\"/>") << Patch{{0, QByteArray(32, 0)}, {1588, hexBytes("00")}};
    // With KeyEnable "N" the 16 key bytes and the flag after them, offsets 8 to 24, stay 0 even
    // though the row gives a key.
    QTest::newRow("key not enabled") << meterRow("Y", "1", keyAttributes("N")) << Patch{{8, QByteArray(17, 0)}};
    QTest::newRow("key enabled") << meterRow("Y", "1", keyAttributes("y")) << Patch{{8, key + hexBytes("01")}};
    // Each value is cut to its field: -1 gives FFFF, 0x100000001 gives address 1, 257 gives 01,
    // and $1FF gives FF despite the blank before it. An empty KeyEnable counts as not enabled but
    // is not an error.
    QTest::newRow("low bits") << QByteArray("<row ManufacturerID=\"-1\" Address=\"0x100000001\" Version=\"257\" DeviceType=\" $1FF\" KeyEnable=\"\"/>")
        << Patch{{0, hexBytes("FFFF0100000001FF")}, {24, hexBytes("00")}};
    // The largest address is an ordinary one: the meter is stored and counted.
    QTest::newRow("address 0xFFFFFFFF") << QByteArray("<row ManufacturerID=\"0\" Address=\"0xFFFFFFFF\" Version=\"0\" DeviceType=\"0\" KeyEnable=\"N\"/>")
        << Patch{{2, hexBytes("FFFFFFFF")}, {1588, hexBytes("01")}};
    // The limit of 32 applies to switched-on meters, not to rows. The last entry starts at 31 * 32
    // = 992 and ends right where the settings begin, at 1024.
    QTest::newRow("32 of 33 switched on") << meterRow("N", "9", noKey) + meterRow("Y", "1", noKey).repeated(32)
        << Patch{{31 * 32, hexBytes("0100")}, {1588, hexBytes("20")}};
    // clang-format on
}

void TestDeviceImage::accessList() {
    QFETCH(QByteArray, rows);
    QFETCH(Patch, expected);
    TestUtil::ProgramFolder folder;
    QByteArray image;
    QString error;
    QVERIFY2(build(folder, {}, "<COBID>" + rows + "</COBID>", &image, &error), qPrintable(error));
    for (const auto &[offset, bytes] : expected)
        QCOMPARE(image.mid(offset, bytes.size()).toHex(), bytes.toHex());

    TestUtil::ProgramFolder declared;
    QVERIFY(build(declared, {}, "<?xml version=\"1.0\"?><COBID>" + rows + "</COBID>", &image, &error));
    // Behind an XML declaration no row is found, and the build still succeeds with an empty list.
    QCOMPARE(image, emptyConfigurationImage());
}

void TestDeviceImage::loaderErrors_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<QString>("message");
    const QByteArray noKey = " KeyEnable=\"N\"";
    // clang-format off
    QTest::newRow("ParGen not well-formed") << QByteArray("<Par_Gen>") << QByteArray() << "ParGen.xml: ";
    QTest::newRow("list not well-formed") << QByteArray() << QByteArray("<COBID><row") << "wMBus_Access.xml: ";
    QTest::newRow("no KeyEnable") << QByteArray() << "<COBID>" + meterRow("Y", "1") + "</COBID>" << "row 1: the attribute \"KeyEnable\" is missing";
    // Row numbers in messages include switched-off rows, so the bad row is row 2. The first row
    // also lacks KeyEnable, but being off it raises no error.
    QTest::newRow("version no number") << QByteArray() << "<COBID>" + meterRow("N", "1") + "<row ManufacturerID=\"1\" Address=\"1\" Version=\"v1\" DeviceType=\"1\" KeyEnable=\"N\"/></COBID>" << "row 2: the attribute \"Version\" is not a number: \"v1\"";
    QTest::newRow("version empty") << QByteArray() << QByteArray("<COBID><row ManufacturerID=\"1\" Address=\"1\" Version=\"\" DeviceType=\"1\" KeyEnable=\"N\"/></COBID>") << "row 1: the attribute \"Version\" is not a number";
    // Range depends on the attribute: a Version beyond 32 bits is refused, while accessList_data()
    // has an Address of 0x100000001 accepted and cut.
    QTest::newRow("version beyond 32 bits") << QByteArray() << QByteArray("<COBID><row ManufacturerID=\"1\" Address=\"1\" Version=\"0x100000000\" DeviceType=\"1\" KeyEnable=\"N\"/></COBID>") << "\"Version\" is not a number";
    // A blank after the number is an error, although one before it is accepted.
    QTest::newRow("trailing blank") << QByteArray() << QByteArray("<COBID><row ManufacturerID=\"1 \" Address=\"1\" Version=\"1\" DeviceType=\"1\" KeyEnable=\"N\"/></COBID>") << "\"ManufacturerID\" is not a number";
    QTest::newRow("key byte missing") << QByteArray() << "<COBID>" + meterRow("Y", "1", " KeyEnable=\"Y\" Key1=\"1\"") + "</COBID>" << "\"Key2\" is missing";
    // A comment inside the root is taken as a row and fails for its missing attributes.
    QTest::newRow("comment as a row") << QByteArray() << QByteArray("<COBID><!-- meters --></COBID>") << "\"ManufacturerID\" is missing";
    // Row 1 is off and rows 2 to 34 are on, which makes row 34 the 33rd switched-on meter.
    QTest::newRow("33 switched on") << QByteArray() << "<COBID>" + meterRow("N", "9", noKey) + meterRow("Y", "1", noKey).repeated(33) + "</COBID>" << "row 34 is the 33rd switched-on meter";
    // clang-format on
}

// The build that takes the files as the checks read them (one reading of each under the lock)
// gives what the build that reads them itself gives: the image, or the same failure; a file the
// checks could not read is read again by the build.
void TestDeviceImage::builtFromTheChecksReading_data() {
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("access");
    const QByteArray noKey = " KeyEnable=\"N\"";
    const QByteArray meters = "<COBID>" + meterRow("Y", "0x2C2D", keyAttributes("Y")) +
                              meterRow("N", "7", noKey) + meterRow("y", "0x1234", noKey) + "</COBID>";
    const QByteArray settings = "<Par_Gen><wMBus_Mode>1</wMBus_Mode><Port>10002</Port></Par_Gen>";
    QTest::newRow("both files") << settings << meters;
    QTest::newRow("no ParGen.xml") << QByteArray() << meters;
    QTest::newRow("no access list") << settings << QByteArray();
    QTest::newRow("neither") << QByteArray() << QByteArray();
    QTest::newRow("ParGen not well-formed") << QByteArray("<Par_Gen>") << meters;
    QTest::newRow("list not well-formed") << settings << QByteArray("<COBID><row");
    QTest::newRow("no KeyEnable") << settings << "<COBID>" + meterRow("Y", "1") + "</COBID>";
    QTest::newRow("33 switched on") << settings
                                    << "<COBID>" + meterRow("Y", "1", noKey).repeated(33) + "</COBID>";
#if defined(Q_OS_UNIX) // QFile::link makes a shortcut on Windows, a file of its own
    QTest::newRow("access list a dangling link") << settings << QByteArray("LINK");
    QTest::newRow("ParGen a dangling link") << QByteArray("LINK") << meters;
#endif
}

void TestDeviceImage::builtFromTheChecksReading() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    TestUtil::ProgramFolder folder;
    const AppPaths paths = configuration(folder.path());
    for (const auto &[name, bytes] : {std::pair{QStringLiteral("ParGen.xml"), parGen},
                                      std::pair{QStringLiteral("wMBus_Access.xml"), access}}) {
        // "LINK" is a marker, not file content: it makes a link whose target does not exist, so
        // the name is present but cannot be read.
        if (bytes == "LINK")
            QVERIFY(QFile::link(folder.file(QStringLiteral("nowhere")), folder.file(name)));
        else if (!bytes.isEmpty())
            folder.write(name, bytes);
    }
    // Both builds start from the same text, so comparing the images also shows whether a failing
    // build left its output alone.
    QByteArray expected = "untouched";
    QString expectedError;
    const bool expectedBuilt = buildDeviceImage(paths, &expected, &expectedError);
    // The check is run for the bytes it collects; its list of failures is not needed here.
    ConfigFileBytes read;
    (void)configurationFailures(paths, LanguageTable::english(), &read);
    // A missing file still counts as read, because its absence is a definite result. Only the
    // dangling link leaves the flag false.
    QCOMPARE(read.parGenRead, parGen != "LINK");
    QCOMPARE(read.accessRead, access != "LINK");
    QByteArray image = "untouched";
    QString error;
    QCOMPARE(buildDeviceImage(paths, read, &image, &error), expectedBuilt);
    QCOMPARE(image, expected);
    QCOMPARE(error, expectedError);
}

void TestDeviceImage::loaderErrors() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    QFETCH(QString, message);
    TestUtil::ProgramFolder folder;
    QByteArray image = "untouched";
    QString error;
    QVERIFY(!build(folder, parGen, access, &image, &error));
    // Rows give just a part of the message, so the path in front or the text behind it may vary.
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(image, QByteArray("untouched"));
}

// A file that is there but cannot be read fails the build, naming it; only a missing one reads as
// the defaults.
void TestDeviceImage::unreadableFileFails_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("ParGen.xml") << QStringLiteral("ParGen.xml");
    QTest::newRow("wMBus_Access.xml") << QStringLiteral("wMBus_Access.xml");
}

void TestDeviceImage::unreadableFileFails() {
    QFETCH(QString, name);
    TestUtil::ProgramFolder folder;
    // A directory under the file's name exists but cannot be read as a file, which works without
    // changing permissions. The empty texts passed to build() leave it in place.
    QVERIFY(QDir().mkpath(folder.file(name)));
    QByteArray image = "untouched";
    QString error;
    QVERIFY(!build(folder, {}, {}, &image, &error));
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(folder.file(name)) + QStringLiteral(": ")),
             qPrintable(error));
    QCOMPARE(image, QByteArray("untouched"));
}

void TestDeviceImage::checksumCoversParametersOnly() {
    const QByteArray row = meterRow("Y", "1", keyAttributes("Y"));
    QByteArray one, changedKey, two;
    QString error;
    TestUtil::ProgramFolder a, b, c;
    QVERIFY(build(a, {}, "<COBID>" + row + "</COBID>", &one, &error));
    QByteArray otherRow = row;
    otherRow.replace("0x01020304", "0x0A0B0C0D").replace("Key3=\"48\"", "Key3=\"49\"");
    QVERIFY(build(b, {}, "<COBID>" + otherRow + "</COBID>", &changedKey, &error));
    QVERIFY(build(c, {}, "<COBID>" + row + row + "</COBID>", &two, &error));
    // Makes sure the replacements took effect; if they had not matched, the next comparison would
    // hold for two equal images and prove nothing.
    QVERIFY(one.left(1024) != changedKey.left(1024));
    // This part includes the stored checksum, so a different address and key byte do not change
    // it.
    QCOMPARE(one.mid(1024), changedKey.mid(1024));
    // A second meter does change the sum, through the count at 1588, which goes from 1 to 2 and
    // lies in the summed block.
    QVERIFY(one.mid(3068) != two.mid(3068));
}

void TestDeviceImage::checksumOfParameterBlock_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("sum");
    QTest::newRow("first byte 1") << 0 << 1u;
    QTest::newRow("last byte 1") << ImageLayout::ParamSize - 1 << 1u;
    QTest::newRow("middle byte 1") << 1001 << 1u;
}

// The writer leaves the block's last byte 0, so only a block made here shows that it is summed.
void TestDeviceImage::checksumOfParameterBlock() {
    QFETCH(int, offset);
    QFETCH(quint32, sum);
    // One byte past the block is set too: it must not count.
    std::array<quint8, ImageLayout::ParamSize + 1> block{};
    block[offset] = 1;
    block[ImageLayout::ParamSize] = 0xFF;
    QCOMPARE(imageChecksum(block.data()), sum);
    // Every byte at its largest: the sum must not wrap in any part of it.
    block.fill(0xFF);
    // Offset 1001 lies in the block, so it has at least 1002 bytes; 255 * 1002 is 255510, already
    // too much for 16 bits. The extra byte is 0xFF here too and must still not count.
    QCOMPARE(imageChecksum(block.data()), quint32(0xFF * ImageLayout::ParamSize));
}

void TestDeviceImage::saveCreatesFolderOwnerOnly() {
    TestUtil::ProgramFolder folder;
    const AppPaths paths = configuration(folder.path());
    const QByteArray image = emptyConfigurationImage();
    QString error;
    QVERIFY2(saveDeviceImage(paths, image, &error), qPrintable(error));
    // Nothing in this test creates the bin folder, so reading the file back also shows that saving
    // made the way to it.
    QCOMPARE(TestUtil::readFile(paths.bankBinFile()), image);
#ifdef Q_OS_UNIX
    QCOMPARE(QFile::permissions(paths.bankBinFile()) & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
#endif
}

void TestDeviceImage::failedSaveKeepsPreviousImage() {
#ifdef Q_OS_UNIX
    TestUtil::ProgramFolder folder;
    const AppPaths paths = configuration(folder.path());
    const QByteArray previous = emptyConfigurationImage();
    QString error;
    QVERIFY2(saveDeviceImage(paths, previous, &error), qPrintable(error));
    // A file size limit makes the write fail half-way, as a full disk would.
    bool saved = true;
    {
        // 1000 bytes is less than an image, so writing starts but cannot finish. The limit sits in
        // its own block so that it is gone before the results are examined.
        const TestUtil::FileSizeLimit limit(1000);
        QVERIFY(limit.isSet());
        saved = saveDeviceImage(paths, example2Image(), &error);
    }
    QVERIFY(!saved);
    // The system's reason, not "Unknown error".
    QVERIFY2(error.contains(QLatin1String("File too large")), qPrintable(error));
    // The failed save was given a different image, so equality here proves that the old file
    // survived.
    QCOMPARE(TestUtil::readFile(paths.bankBinFile()), previous);
    // The interrupted write must not leave a partial or temporary file beside the old one.
    QCOMPARE(QDir(folder.file(QStringLiteral("bin"))).entryList(QDir::Files),
             QStringList{QStringLiteral("bank.bin")});
#else
    QSKIP("needs a file size limit");
#endif
}

void TestDeviceImage::decoder() {
    const DecodedImage d = DecodedImage::decode(example2Image());
    QVERIFY(d.sizeOk);
    QVERIFY(d.checksumOk());
    // 3560 is the 0x0DE8 that example2Image() stores at 3068.
    QCOMPARE(d.storedChecksum, 3560u);
    QCOMPARE(d.ip, (std::array<quint8, 4>{192, 168, 1, 100}));
    QVERIFY(d.gatewayUsed);
    QCOMPARE(d.port, quint16(10001));
    QCOMPARE(d.modeName, QStringLiteral("T"));
    QCOMPARE(d.radioChannelName, QStringLiteral("1a @ 4800 bps"));
    QVERIFY(d.rssi && !d.lqi && d.length);
    QCOMPARE(d.meters.size(), 1);
    QCOMPARE(d.meters.first().manufacturerId, quint16(0x1234));
    QCOMPARE(d.meters.first().address, 0x12345678u);
    QVERIFY(d.reservedDifferences.isEmpty());
    QVERIFY(d.strayEntries.isEmpty());
    // FFFFFFFF in the gateway field means that no gateway is used.
    QVERIFY(!DecodedImage::decode(emptyConfigurationImage()).gatewayUsed);

    QByteArray odd = example2Image();
    // The stored checksum is left as it was. These edits raise the sum by 1 and by 64, to 3625
    // against 3560, so the checksum fails; the third edit lies below 1024 and does not count.
    odd[1083] = 2;                 // a reserved byte
    odd[1594] = char(0x9F | 0x40); // a fixed option bit
    odd[64] = 1;                   // an entry beyond the access count
    const DecodedImage o = DecodedImage::decode(odd);
    QVERIFY(!o.checksumOk());
    // Offset 64 is entry 64 / 32 = 2, counted from 0. Entry 1 is also beyond the count of 1, but
    // it is all zero and so not reported.
    QCOMPARE(o.strayEntries, QList<int>{2});
    QCOMPARE(o.reservedDifferences.size(), 2);
    QCOMPARE(o.reservedDifferences.at(0).offset, 1083);
    QCOMPARE(o.reservedDifferences.at(0).expected, quint8(1));
    QCOMPARE(o.reservedDifferences.at(1).offset, 1594);
    // The expected value keeps the option bits that may vary as found and corrects the fixed ones:
    // 0xDF is compared with 0x9F, not with the fallback 0x1E.
    QCOMPARE(o.reservedDifferences.at(1).expected, quint8(0x9F));

    // One byte short of the full size is already wrong, and empty input must decode to a failed
    // checksum.
    QVERIFY(!DecodedImage::decode(example2Image().left(3071)).sizeOk);
    QVERIFY(!DecodedImage::decode(QByteArray()).checksumOk());
}

QTEST_GUILESS_MAIN(TestDeviceImage)
#include "tst_deviceimage.moc"
