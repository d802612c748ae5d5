#include "texts/LanguageTable.h"
#include "meters/MediumName.h"
#include "meters/AccessClipboard.h"
#include "wmbus/AesBlock.h"
#include "wmbus/AesCmac.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/Telegram.h"
#include "meters/TelegramCells.h"
#include "wmbus/WmbusCrc.h"

#include <QRegularExpression>
#include <QtTest>

// Telegram test data. Sources:
// - PUBLISHED_PLAIN: the unencrypted example telegram of the "Encryption with AES-128" section of a
//   wM-Bus radio module's user manual (manufacturer AMB = 0x05A2, id 12345678, version 0, gas, short
//   header, 16 data bytes beginning 2F 2F); its key there is 00 01 .. 0F.
// - Every other telegram was built for these tests in Python with a hand-written CRC (the same
//   polynomial, checked against the catalogue value below) and AES from the openssl command line
//   (`openssl enc -aes-128-cbc -K KEY -iv IV -nopad`, `openssl enc -aes-128-ctr -K KEY -iv COUNTER`),
//   never with this program's code. Only the resulting hex is kept here.
namespace {

const char PublishedPlain[] = "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F";
// PUBLISHED_PLAIN with configuration word 0x0510 (mode 5, one block), its 16 data bytes encrypted
// with key 00 01 .. 0F and IV A2 05 78 56 34 12 00 03 and 8 x 35 (the access number).
const char Mode5Short[] = "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7";
const char Mode5Key[] = "000102030405060708090A0B0C0D0E0F";
// The same in frame format A: blocks of 10, 16 and 5 bytes, each followed by its CRC (high byte first).
const char Mode5FormatA[] = "1E44A20578563412000386D57A350010051E34C77CFE6C59B154B663262F297FE6C3F7CCEE";
// A radio adapter (QRS, 11223344, version 01, type 37) carrying the meter XYZ 87654321 version 42,
// water, in a long header; mode 5 with two blocks, IV from the long header: 3A 63 21 43 65 87 42 07
// and 8 x 5C.
const char Mode5Long[] =
    "3644534644332211013772214365873A6342075C002005B6205ED5C2B34D4030D54105D0FCD019B7D881A788"
    "CA55C4B694B9A0D82996D9";
const char Mode5LongKey[] = "4A9C0E7731D25B68F0136E2AC8B5917D";
// KAM 75175732 version 1B cold water with an extended link layer (CC 20, ACC 6B, SN with ENC = 1);
// payload CRC (low byte first) and payload 78 04 13 39 30 00 00 02 59 D0 07 encrypted with AES-CTR,
// counter block 2D 2C 32 57 17 75 1B 16 20 E3 CD AB 20 00 00 00.
const char EllCtr[] = "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC";
const char EllKey[] = "D3E1A05C6B27F48890113C5DEA7F2461";
const char OtherKey[] = "000102030405060708090A0B0C0D0E10";

// Made by tests/data/make_telegrams.py (Python's `cryptography` for AES and AES-CMAC, its own CRC).
// EllCtr in frame format B: the length byte counts the CRC, which closes the frame.
const char EllCtrFormatB[] = "1F442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC20D1";
// A long frame in format B, two CRCs (after 126 bytes and at the end): AMB 12345678 with mode 5 and
// 8 blocks under Mode5Key.
const char Mode5FormatBLong[] =
    "9244A2057856341200037A3600800586BE1718E6BE7F8B7D819BDACA5F019D0771D1A5321E1F9B0DC48A609326B92C827D709D0E"
    "0A"
    "62AAA3ED728F82A9616169D76A5A4FC34FD8FFB4E2F98C1A7E1C74ECF894D10F95F7EC579F3E50E66CB5D061DC18B794EA7C6AA5"
    "263767ECF9942C8F9634C97866CCC6071C1FD0A3858A13CDD34044E472DD257DF8209CCB4940CDC4FCAB";
// Mode 7 from XYZ 20481632 (heat): ELL 8C, AFL 90 with message counter 0x123 and an 8-byte AES-CMAC,
// short header with configuration 0x0720 and extension 0x10; keys derived from Mode7Key.
const char Mode7[] =
    "43443A633216482001048C2041900F002C2523010000D95BF0EE63C5F4D47A410020071011B9181B3F90AFFD22F0"
    "8155E173BA446A43F34A83E861FE76550D8FBACC3E44";
const char Mode7FormatB[] =
    "45443A633216482001048C2041900F002C2523010000D95BF0EE63C5F4D47A410020071011B9181B3F90AF"
    "FD22F08155E173BA446A43F34A83E861FE76550D8FBACC3E4417F7";
// Mode7 with one bit of its MAC flipped.
const char Mode7BadMac[] =
    "43443A633216482001048C2041900F002C2523010000D85BF0EE63C5F4D47A410020071011B9181B3F90AFF"
    "D22F08155E173BA446A43F34A83E861FE76550D8FBACC3E44";
const char Mode7Key[] = "6C1F0B8E2A93D4577E05C8B1F2A6394D";
// Mode 7 from XYZ 20481632 under Mode7Key whose MAC checks but whose data begins 00 00, not 2F 2F;
// and one without encrypted blocks (configuration 0x0700), its records unencrypted under the MAC.
const char Mode7Not2F2F[] =
    "43443A633216482001048C2043900F002C252501000049D7DDF25E3456F27A4300200710D9EACF1B4A822622596EC6EB"
    "A0879F8A1DCA51347D6F77A7437B4A25B2F39628";
const char Mode7MacOnly[] =
    "35443A633216482001048C2044900F002C252601000040378205776D80D07A44000007100C137856341204FB0A1C0200"
    "0002FD170000";
// Mode 7 from XYZ 20481632 under Mode7Key whose AFL carries the message counter but no MAC: the key
// decrypts it to "2F 2F", but nothing confirms the key.
const char Mode7NoMac[] =
    "3B443A633216482001048C20459007002820270100007A45002007109A975472CFD755629F678F2B251D516DB281F427C0"
    "194399EAE40C76312EFB56";
// Mode 7 with a long header: the adapter QRS 11223344 carrying the meter XYZ 87654321, whose id
// enters the key derivation.
const char Mode7Long[] =
    "4B4453464433221101378C2042900F002C2524010000EAA324DF4C1A60A472214365873A634204420020071"
    "0D9DACAE159A14CF8263941CC10EC78F6C36B19FA268C839B883DEAEA61F512AB";
// AMB 12345678: mode 5 (Mode5Key) behind an unencrypted extended link layer (8D, SN with ENC 0).
const char Mode5BehindEll[] =
    "3744A2057856341200038D20373412000062C87A3700200532C7F20B7BA22946652CBF2E107F30E50BB9BE"
    "56D9F4A7609C4FBC1456B6C850";
// Compact frames, mode 5 under Mode5Key: CI 7B from AMB 12345678, CI 73 from the adapter QRS carrying
// XYZ 87654321 in its long header.
const char CompactShort[] = "1E44A2057856341200037B380010054E944F7713C0565553392D7DF70DEDA9";
const char CompactLong[] = "2644534644332211013773214365873A634207390010054E883BD67BD211882B523E544DF4F5BB";
// KAM 75175732 relayed: CC 30 (hop bit set by the repeater), counter block with CC 20 as the meter
// sent it; the same telegram encrypted with CC 30 in the counter block; CC 32 (repeated access as
// well), counter block with CC 20.
const char EllCtrRelayed[] = "19442D2C325717751B168D306BE4CDAB20E9D1CE5D90597389DE";
const char EllCtrRelayedCcInCounter[] = "19442D2C325717751B168D306BE4CDAB20F2747DE285AC732281";
const char EllCtrRepeated[] = "19442D2C325717751B168D326CE5CDAB205D2AA3C9A9516B4627";
// KAM 75175732, AES-CTR under EllKey up to the end, in format B either side of its one-CRC limit:
// 128 bytes with one CRC after 126, and 131 bytes with a second CRC after a one-byte third block.
const char EllCtrFormatBOneCrc[] =
    "7F442D2C325717751B168D206DE6CDAB2024177FC66E19F9847DCDEDF047B9E4A6272210482BA1911EE0722B584FECE4"
    "3263626A7B452697C0D4A13BD5E2B9C3B7A79547FBFC4C6A9B8BD2ECEA7A286D84F98614C891741F7E96342361170723"
    "FA111DD40AFDFCFA7CA2F762320D79A770B2511FD134FCB276290053B4E0F29E";
const char EllCtrFormatBTwoCrcs[] =
    "82442D2C325717751B168D206EE7CDAB206F004BC35EEFF4C810F207B546C0A2E37C6B08FDC53540CB3821A4E3AC1C98"
    "1F4B4BEB131264853166C0CEEFE53FD0F1ABA59C97234808C56D2465F511AE063CB9DFDC44C55EF468053438FD7250CD"
    "8DE657CD8EA4A7A188852459E81333BC827415F85003DB12EE67735CD15D2AF427535F";
// Format frames, mode 5 under Mode5Key: CI 6A from AMB 12345678, CI 6B from the adapter QRS carrying
// XYZ 87654321 in its long header.
const char FormatFrameShort[] = "1E44A2057856341200036A3A00100573AC3964CDD82ED3D4DAE583B6444CAE";
const char FormatFrameLong[] =
    "264453464433221101376B214365873A6342073B00100502A5A3A0379455A637E5EF5F3407E21F";

std::optional<AesKey> keyOf(const QString &hex) {
    if (hex.isEmpty())
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    AesKey key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

} // namespace

class TestTelegram : public QObject {
    Q_OBJECT
private slots:
    void knownAnswers();
    void readingsOnlyFromTheTable();
    void cmac_data();
    void cmac();
    void identityTexts();
    void decode_data();
    void decode();
    void longHeader();
    void authenticationLayer();
    void unsupportedReasons_data();
    void unsupportedReasons();
    void inputForms_data();
    void inputForms();
    void malformed_data();
    void malformed();
    void gridCells();
    void keyCheckReport_data();
    void keyCheckReport();
};

// Published answers for the building blocks: the CRC catalogue's check value of CRC-16/EN-13757, and
// the AES-128 CBC and CTR examples of NIST SP 800-38A (F.2.2, F.5.1, all four blocks: the counter
// carries from its last byte into the one before).
void TestTelegram::knownAnswers() {
    QCOMPARE(wmbusCrc("123456789"), quint16(0xC2B7));
    const auto key = keyOf(QStringLiteral("2B7E151628AED2A6ABF7158809CF4F3C"));
    AesIv cbcIv{};
    for (int i = 0; i < 16; ++i)
        cbcIv[i] = quint8(i);
    const QByteArray plainText("6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
                               "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710");
    const auto plain = aes128CbcDecrypt(*key, cbcIv,
                                        QByteArray::fromHex("7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2"
                                                            "73BED6B8E3C1743B7116E69E222295163FF1CAA1681FAC09120ECA307586E1A7"));
    QVERIFY(plain);
    QCOMPARE(plain->toHex().toUpper(), plainText);
    QVERIFY(!aes128CbcDecrypt(*key, cbcIv, QByteArray(15, 0))); // whole blocks only
    AesIv counter{};
    for (int i = 0; i < 16; ++i)
        counter[i] = quint8(0xF0 + i);
    const auto stream = aes128Ctr(*key, counter, QByteArray::fromHex(plainText));
    QVERIFY(stream);
    QCOMPARE(stream->toHex().toUpper(), QByteArray("874D6191B620E3261BEF6864990DB6CE9806F66B7970FDFF8617187BB9FFFDFF"
                                                   "5AE4DF3EDBD5D35E5B4F09020DB03EAB1E031DDA2FBE03D1792170A0F3009CEE"));
}

// The AES-CMAC examples of RFC 4493 (4): the empty message, one whole block, a part block, four blocks.
void TestTelegram::cmac_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("tag");
    const QByteArray m =
        QByteArray::fromHex("6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
                            "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710");
    QTest::newRow("empty") << QByteArray() << QByteArray("BB1D6929E95937287FA37D129B756746");
    QTest::newRow("16 bytes") << m.first(16) << QByteArray("070A16B46B4D4144F79BDD9DD04A287C");
    QTest::newRow("40 bytes") << m.first(40) << QByteArray("DFA66747DE9AE63030CA32611497C827");
    QTest::newRow("64 bytes") << m << QByteArray("51F0BEBF7E3B9D92FC49741779363CFE");
}

void TestTelegram::cmac() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, tag);
    const auto mac = aes128Cmac(*keyOf(QStringLiteral("2B7E151628AED2A6ABF7158809CF4F3C")), message);
    QVERIFY(mac);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(mac->data()), 16).toHex().toUpper(), tag);
}

void TestTelegram::identityTexts() {
    QCOMPARE(MeterIdentity::manufacturerLetters(0x2C2D), QStringLiteral("KAM"));
    QCOMPARE(MeterIdentity::manufacturerLetters(0x05A2), QStringLiteral("AMB"));
    QCOMPARE(MeterIdentity::manufacturerLetters(0x0000), QStringLiteral("???"));
    QCOMPARE(MeterIdentity::hexText(0x2C2D, 4), QStringLiteral("0x2C2D"));
    QCOMPARE(MeterIdentity::hexText(0x7, 2), QStringLiteral("0x07"));
    QCOMPARE(MeterIdentity::printedId(0x00345678), QStringLiteral("00345678"));
    QCOMPARE(mediumName(LanguageTable::english(), 0x16), QStringLiteral("Cold water"));
    QCOMPARE(mediumName(LanguageTable::english(), 0x07), QStringLiteral("Water"));
    QCOMPARE(mediumName(LanguageTable::english(), 0x7F), QStringLiteral("Reserved"));
}

void TestTelegram::decode_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("identity"); // letters, manufacturer, address, version, type, CI
    QTest::addColumn<QString>("frame");    // "A", "B" or empty: without CRCs
    QTest::addColumn<QString>("security");
    QTest::addColumn<QString>("verdict");
    const QString amb = QStringLiteral("AMB 0x05A2 0x12345678 0x00 0x03 0x7A");
    const QString kam = QStringLiteral("KAM 0x2C2D 0x75175732 0x1B 0x16 0x8D");
    // clang-format off
    QTest::newRow("published, unencrypted")  << PublishedPlain << "" << amb << "" << "none" << "not needed";
    QTest::newRow("unencrypted, key given")  << PublishedPlain << Mode5Key << amb << "" << "none" << "not needed";
    QTest::newRow("mode 5, right key")       << Mode5Short << Mode5Key << amb << "" << "aes-cbc-iv" << "correct";
    QTest::newRow("mode 5, wrong key")       << Mode5Short << OtherKey << amb << "" << "aes-cbc-iv" << "wrong";
    QTest::newRow("mode 5, no key")          << Mode5Short << "" << amb << "" << "aes-cbc-iv" << "not given";
    QTest::newRow("format A, right key")     << Mode5FormatA << Mode5Key << amb << "A" << "aes-cbc-iv" << "correct";
    QTest::newRow("format A, wrong key")     << Mode5FormatA << OtherKey << amb << "A" << "aes-cbc-iv" << "wrong";
    QTest::newRow("long header, right key")  << Mode5Long << Mode5LongKey
        << "QRS 0x4653 0x11223344 0x01 0x37 0x72" << "" << "aes-cbc-iv" << "correct";
    QTest::newRow("long header, other key")  << Mode5Long << Mode5Key
        << "QRS 0x4653 0x11223344 0x01 0x37 0x72" << "" << "aes-cbc-iv" << "wrong";
    QTest::newRow("ELL CTR, right key")      << EllCtr << EllKey << kam << "" << "aes-ctr-ell" << "correct";
    QTest::newRow("ELL CTR, wrong key")      << EllCtr << Mode5Key << kam << "" << "aes-ctr-ell" << "wrong";
    QTest::newRow("ELL without encryption")  << "14442D2C325717751B168D206BE0CDAB00AA437804" << EllKey
        << kam << "" << "none" << "not needed";
    // An unknown CI is shown, but its key is not tried.
    QTest::newRow("unknown CI")              << "0C44A205785634120003A00102" << Mode5Key
        << "AMB 0x05A2 0x12345678 0x00 0x03 0xA0" << "" << "unsupported" << "unsupported";
    const QString xyz = QStringLiteral("XYZ 0x633A 0x20481632 0x01 0x04 0x8C");
    QTest::newRow("format B, right key")     << EllCtrFormatB << EllKey << kam << "B" << "aes-ctr-ell" << "correct";
    QTest::newRow("format B, wrong key")     << EllCtrFormatB << Mode5Key << kam << "B" << "aes-ctr-ell" << "wrong";
    QTest::newRow("format B, two CRCs")      << Mode5FormatBLong << Mode5Key << amb << "B" << "aes-cbc-iv" << "correct";
    QTest::newRow("format B, two CRCs, wrong key") << Mode5FormatBLong << OtherKey << amb << "B" << "aes-cbc-iv" << "wrong";
    QTest::newRow("format B, 128 bytes, one CRC") << EllCtrFormatBOneCrc << EllKey << kam << "B" << "aes-ctr-ell" << "correct";
    QTest::newRow("format B, 131 bytes, two CRCs") << EllCtrFormatBTwoCrcs << EllKey << kam << "B" << "aes-ctr-ell" << "correct";
    QTest::newRow("format B, 131 bytes, wrong key") << EllCtrFormatBTwoCrcs << Mode5Key << kam << "B" << "aes-ctr-ell" << "wrong";
    QTest::newRow("mode 7, right key")       << Mode7 << Mode7Key << xyz << "" << "aes-cbc-derived" << "correct";
    QTest::newRow("mode 7, wrong key")       << Mode7 << Mode5Key << xyz << "" << "aes-cbc-derived" << "wrong";
    QTest::newRow("mode 7, no key")          << Mode7 << "" << xyz << "" << "aes-cbc-derived" << "not given";
    QTest::newRow("mode 7, MAC altered")     << Mode7BadMac << Mode7Key << xyz << "" << "aes-cbc-derived" << "wrong";
    QTest::newRow("mode 7, MAC checks, no 2F 2F") << Mode7Not2F2F << Mode7Key << xyz << "" << "aes-cbc-derived" << "wrong";
    QTest::newRow("mode 7, MAC only, right key") << Mode7MacOnly << Mode7Key << xyz << "" << "aes-cbc-derived" << "correct";
    QTest::newRow("mode 7, MAC only, wrong key") << Mode7MacOnly << Mode5Key << xyz << "" << "aes-cbc-derived" << "wrong";
    QTest::newRow("mode 7, MAC only, no key") << Mode7MacOnly << "" << xyz << "" << "aes-cbc-derived" << "not given";
    // Without a MAC only the two known bytes speak for the key: not wrong, and not confirmed.
    QTest::newRow("mode 7, no MAC, right key") << Mode7NoMac << Mode7Key << xyz << "" << "aes-cbc-derived" << "decrypts, no MAC";
    QTest::newRow("mode 7, no MAC, wrong key") << Mode7NoMac << Mode5Key << xyz << "" << "aes-cbc-derived" << "wrong";
    QTest::newRow("mode 7, no MAC, no key") << Mode7NoMac << "" << xyz << "" << "aes-cbc-derived" << "not given";
    QTest::newRow("mode 7, format B")        << Mode7FormatB << Mode7Key << xyz << "B" << "aes-cbc-derived" << "correct";
    QTest::newRow("mode 7, format B, wrong key") << Mode7FormatB << OtherKey << xyz << "B" << "aes-cbc-derived" << "wrong";
    QTest::newRow("mode 7, long header")     << Mode7Long << Mode7Key
        << "QRS 0x4653 0x11223344 0x01 0x37 0x8C" << "" << "aes-cbc-derived" << "correct";
    QTest::newRow("mode 5 behind ELL, right key") << Mode5BehindEll << Mode5Key
        << "AMB 0x05A2 0x12345678 0x00 0x03 0x8D" << "" << "aes-cbc-iv" << "correct";
    QTest::newRow("mode 5 behind ELL, wrong key") << Mode5BehindEll << EllKey
        << "AMB 0x05A2 0x12345678 0x00 0x03 0x8D" << "" << "aes-cbc-iv" << "wrong";
    QTest::newRow("compact, short header")   << CompactShort << Mode5Key
        << "AMB 0x05A2 0x12345678 0x00 0x03 0x7B" << "" << "aes-cbc-iv" << "correct";
    QTest::newRow("compact, short header, wrong key") << CompactShort << OtherKey
        << "AMB 0x05A2 0x12345678 0x00 0x03 0x7B" << "" << "aes-cbc-iv" << "wrong";
    QTest::newRow("compact, long header")    << CompactLong << Mode5Key
        << "QRS 0x4653 0x11223344 0x01 0x37 0x73" << "" << "aes-cbc-iv" << "correct";
    QTest::newRow("compact, long header, wrong key") << CompactLong << OtherKey
        << "QRS 0x4653 0x11223344 0x01 0x37 0x73" << "" << "aes-cbc-iv" << "wrong";
    QTest::newRow("format frame, short header") << FormatFrameShort << Mode5Key
        << "AMB 0x05A2 0x12345678 0x00 0x03 0x6A" << "" << "aes-cbc-iv" << "correct";
    QTest::newRow("format frame, short header, wrong key") << FormatFrameShort << OtherKey
        << "AMB 0x05A2 0x12345678 0x00 0x03 0x6A" << "" << "aes-cbc-iv" << "wrong";
    QTest::newRow("format frame, long header") << FormatFrameLong << Mode5Key
        << "QRS 0x4653 0x11223344 0x01 0x37 0x6B" << "" << "aes-cbc-iv" << "correct";
    // A repeater sets the hop and repeated-access bits of CC after the meter encrypted: the counter
    // block takes CC without them.
    QTest::newRow("ELL relayed (H)")         << EllCtrRelayed << EllKey << kam << "" << "aes-ctr-ell" << "correct";
    QTest::newRow("ELL relayed, H in counter") << EllCtrRelayedCcInCounter << EllKey << kam << "" << "aes-ctr-ell" << "wrong";
    QTest::newRow("ELL relayed (H), wrong key") << EllCtrRelayed << Mode5Key << kam << "" << "aes-ctr-ell" << "wrong";
    QTest::newRow("ELL repeated access (R)") << EllCtrRepeated << EllKey << kam << "" << "aes-ctr-ell" << "correct";
    // clang-format on
}

void TestTelegram::decode() {
    QFETCH(QString, hex);
    QFETCH(QString, key);
    QFETCH(QString, identity);
    QFETCH(QString, frame);
    QFETCH(QString, security);
    QFETCH(QString, verdict);
    Telegram t;
    QString error;
    QVERIFY2(decodeTelegramText(hex, &t, &error), qPrintable(error));
    const QString seen = QStringList{MeterIdentity::manufacturerLetters(t.manufacturer),
                                     MeterIdentity::hexText(t.manufacturer, 4),
                                     MeterIdentity::hexText(t.address, 8),
                                     MeterIdentity::hexText(t.version, 2),
                                     MeterIdentity::hexText(t.deviceType, 2),
                                     MeterIdentity::hexText(t.ci, 2)}
                             .join(u' ');
    QCOMPARE(seen, identity);
    QCOMPARE(t.frameFormat, frame == "A"   ? TelegramFrame::FormatA
                            : frame == "B" ? TelegramFrame::FormatB
                                           : TelegramFrame::NoCrcs);
    QCOMPARE(t.frame.size(), int(quint8(t.frame.at(0))) + 1);
    QCOMPARE(securityName(t.security), security);
    QCOMPARE(keyVerdictName(telegramKeyVerdict(t, keyOf(key))), verdict);
}

void TestTelegram::longHeader() {
    Telegram t;
    QVERIFY(decodeTelegramText(QString::fromLatin1(Mode5Long), &t, nullptr));
    QVERIFY(t.hasLongHeader);
    QCOMPARE(MeterIdentity::manufacturerLetters(t.headerManufacturer), QStringLiteral("XYZ"));
    QCOMPARE(t.headerAddress, 0x87654321u);
    QCOMPARE(t.headerVersion, quint8(0x42));
    QCOMPARE(t.headerDeviceType, quint8(0x07));
    QCOMPARE(t.encryptedLength, 32);
    Telegram plain;
    QVERIFY(decodeTelegramText(QString::fromLatin1(PublishedPlain), &plain, nullptr));
    QVERIFY(!plain.hasLongHeader);
    QCOMPARE(plain.cField, quint8(0x44));
}

// Mode 7's authentication and fragmentation layer, and the frame it covers, the same with or without
// the CRCs of format B.
void TestTelegram::authenticationLayer() {
    Telegram t;
    QString error;
    QVERIFY2(decodeTelegramText(QString::fromLatin1(Mode7), &t, &error), qPrintable(error));
    QVERIFY(t.afl.present);
    QCOMPARE(t.afl.messageCounter, std::optional<quint32>(0x123));
    QCOMPARE(t.afl.authenticationType, 5);
    QCOMPARE(t.afl.mac.toHex().toUpper(), QByteArray("D95BF0EE63C5F4D4"));
    QCOMPARE(t.afl.macFields.toHex().toUpper(), QByteArray("2523010000")); // MCL, MCR
    QCOMPARE(quint8(t.frame.at(t.afl.tplOffset)), quint8(0x7A));
    QCOMPARE(t.securityMode, std::optional<int>(7));
    QCOMPARE(t.encryptedLength, 32);
    Telegram b;
    QVERIFY2(decodeTelegramText(QString::fromLatin1(Mode7FormatB), &b, &error), qPrintable(error));
    QCOMPARE(b.frame, t.frame);
}

// The mode number of the configuration field (none without one), and why a telegram is not opened.
void TestTelegram::unsupportedReasons_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("mode"); // -1: no configuration field
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("mode 0")            << "0E44A2057856341200037A35000000" << 0 << "";
    QTest::newRow("mode 5")            << Mode5Short << 5 << "";
    QTest::newRow("mode 7")            << Mode7 << 7 << "";
    QTest::newRow("no header")         << "0B44A2057856341200037804" << -1 << "";
    QTest::newRow("ELL CTR")           << EllCtr << -1 << "";
    QTest::newRow("DES")               << "0E44A2057856341200037A35000002" << 2 << "security mode 2 (DES)";
    QTest::newRow("TLS")               << "0E44A2057856341200037A3500000D" << 13 << "security mode 13 (TLS)";
    QTest::newRow("mode 8")            << "0E44A2057856341200037A35000008" << 8 << "security mode 8";
    QTest::newRow("manufacturer CI")   << "0C44A205785634120003A20102" << -1 << "manufacturer-specific CI 0xA2";
    QTest::newRow("other CI")          << "0C44A205785634120003510102" << -1 << "CI 0x51, which this program does not read";
    QTest::newRow("ELL encryption 2")  << "1444A2057856341200038D206BE0CDAB40AA437804" << -1 << "extended link layer encryption 2";
    QTest::newRow("fragment")          << "1144A2057856341200038C20419002004078" << -1 << "a fragment of a longer message";
    QTest::newRow("mode 7, GMAC")      << "2744A2057856341200038C20419013002C28230100001111111111111111111111117A4100000710"
                                       << 7 << "authentication type 8";
    QTest::newRow("mode 7 without AFL") << "1F44A2057856341200037A35001007101E34C77CFE6C59B154B663297FE6C3F7" << 7
        << "security mode 7 without the message counter of an authentication and fragmentation layer";
    // clang-format on
}

void TestTelegram::unsupportedReasons() {
    QFETCH(QString, hex);
    QFETCH(int, mode);
    QFETCH(QString, reason);
    Telegram t;
    QString error;
    QVERIFY2(decodeTelegramText(hex, &t, &error), qPrintable(error));
    QCOMPARE(t.securityMode, mode < 0 ? std::nullopt : std::optional<int>(mode));
    QCOMPARE(t.unsupportedReason, reason);
    QCOMPARE(t.security == TelegramSecurity::Unsupported, !reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(telegramKeyVerdict(t, keyOf(QLatin1String(Mode5Key))), KeyVerdict::Unsupported);
}

void TestTelegram::inputForms_data() {
    QTest::addColumn<QString>("text");
    const QString hex = QLatin1String(PublishedPlain);
    QString spaced, coloned;
    for (int i = 0; i < hex.size(); i += 2) {
        spaced += (i ? QStringLiteral(" ") : QString()) + hex.mid(i, 2);
        coloned += (i ? QStringLiteral(":") : QString()) + hex.mid(i, 2);
    }
    QTest::newRow("plain") << hex;
    QTest::newRow("lower case") << hex.toLower();
    QTest::newRow("0x and blanks around") << QStringLiteral("  0x") + hex + QStringLiteral("\t\r\n");
    QTest::newRow("blank between bytes") << spaced;
    QTest::newRow("colons") << coloned;
}

void TestTelegram::inputForms() {
    QFETCH(QString, text);
    QByteArray bytes;
    QString error;
    QVERIFY2(parseTelegramHex(text, &bytes, &error), qPrintable(error));
    QCOMPARE(bytes, QByteArray::fromHex(PublishedPlain));
}

void TestTelegram::malformed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    const QString plain = QLatin1String(PublishedPlain);
    // clang-format off
    QTest::newRow("empty")             << "" << "no hexadecimal digits";
    QTest::newRow("only 0x")           << "0x" << "no hexadecimal digits";
    QTest::newRow("not hex")           << "1E44G2" << "'G' is no hexadecimal digit";
    QTest::newRow("0x inside")         << "1E 0x44" << "'x' is no hexadecimal digit";
    QTest::newRow("odd digits")        << plain.chopped(1) << "odd number of hexadecimal digits";
    QTest::newRow("one byte missing")  << plain.chopped(2) << "the length byte 0x1E calls for 31 bytes (37 with block CRCs), but there are 30";
    QTest::newRow("one byte too many") << plain + "00" << "calls for 31 bytes (37 with block CRCs), but there are 32";
    QTest::newRow("tiny length byte")  << "0544A20578" << "the length byte 0x05 calls for 6 bytes, but there are 5";
    QTest::newRow("no CI field")       << "0944A205785634120003" << "too short for a telegram: 10 bytes";
    QTest::newRow("block CRC wrong")   << "1E44A20578563412000386D57A350010051E34C77CFE6C59B154B663262F297FE6C3F7CCEF"
                                       << "the CRC of block 3 does not check";
    QTest::newRow("short header cut")  << "0C44A2057856341200037A3500" << "ends inside its short header (CI 0x7A needs 2 more bytes)";
    QTest::newRow("long header cut")   << "0F44A205785634120003727856341200" << "ends inside its long header";
    QTest::newRow("ELL cut")           << "0F44A2057856341200038D206BE0CDAB" << "ends inside its extended link layer";
    QTest::newRow("ELL-I cut")         << "0B44A2057856341200038C20" << "ends inside its extended link layer";
    QTest::newRow("blocks beyond end") << "1E44A2057856341200037A350020051E34C77CFE6C59B154B663297FE6C3F7"
                                       << "announces 32 encrypted bytes, but 16 follow";
    QTest::newRow("format B, end CRC wrong") << QString(Mode5FormatBLong).chopped(1) + "C"
                                       << "frame format B: the CRC of its first 126 bytes checks, the one at its end does not";
    QTest::newRow("AFL cut")           << "1044A2057856341200038C2041900F002C" << "ends inside its authentication and fragmentation layer";
    QTest::newRow("AFL fields too long") << "0F44A2057856341200039003002C2578" << "fields take 7 bytes, but its length is 3";
    QTest::newRow("MAC short of type") << "1744A205785634120003900B002C2523010000AABBCCDD78"
                                       << "the MAC has 4 bytes, but its authentication type 5 calls for 8";
    QTest::newRow("mode 7 extension cut") << "0E44A2057856341200037A35000007" << "ends inside its configuration field extension";
    // clang-format on
}

void TestTelegram::malformed() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    Telegram t;
    t.ci = 0x55;
    QString error;
    QVERIFY(!decodeTelegramText(text, &t, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(t.ci, quint8(0x55)); // untouched on failure
}

// What the wM-Bus Access grid takes from a telegram: the four id cells, also by pasting into a
// Manufacturer ID cell, and the hints of the id cells.
void TestTelegram::gridCells() {
    const QStringList ids{"0x2C2D", "0x75175732", "0x1B", "0x16"};
    QCOMPARE(TelegramCells::idCellTexts(QString::fromLatin1(EllCtr)).value_or(QStringList()), ids);
    QString error;
    QVERIFY(!TelegramCells::idCellTexts(u"1D44", &error));
    QVERIFY2(error.contains("length byte"), qPrintable(error));

    using AccessClipboard::CellText;
    const int m = AccessClipboard::ManufacturerIdColumn;
    const auto placed = [](const QString &text, int row, int column) {
        QList<CellText> cells;
        return AccessClipboard::pastePlacement(text, row, column, &cells) ? QList<CellText>{} : cells;
    };
    QCOMPARE(placed(QLatin1String(EllCtr), 4, m),
             (QList<CellText>{{4, m, ids[0]}, {4, m + 1, ids[1]}, {4, m + 2, ids[2]}, {4, m + 3, ids[3]}}));
    // Elsewhere, or when it is no telegram, the text goes into the cell as it is.
    QCOMPARE(placed(QLatin1String(EllCtr), 4, m + 1), (QList<CellText>{{4, m + 1, QLatin1String(EllCtr)}}));
    QCOMPARE(placed(QStringLiteral("0x2C2D"), 4, m), (QList<CellText>{{4, m, "0x2C2D"}}));

    QCOMPARE(TelegramCells::idCellHint(LanguageTable::english(), AccessManufacturerId, u"11309"),
             QStringLiteral("KAM"));
    QCOMPARE(TelegramCells::idCellHint(LanguageTable::english(), AccessManufacturerId, u" $5A2"),
             QStringLiteral("AMB"));
    QCOMPARE(TelegramCells::idCellHint(LanguageTable::english(), AccessManufacturerId, u"0x10000"),
             QString());
    QCOMPARE(TelegramCells::idCellHint(LanguageTable::english(), AccessDeviceType, u"0x16"),
             QStringLiteral("Cold water"));
    QCOMPARE(TelegramCells::idCellHint(LanguageTable::english(), AccessDeviceType, u"x"), QString());
    QCOMPARE(TelegramCells::idCellHint(LanguageTable::english(), AccessAddress, u"7"), QString());
}

void TestTelegram::keyCheckReport_data() {
    QTest::addColumn<QStringList>("ids"); // the row's Manufacturer ID, Address, Version, Device Type
    QTest::addColumn<QString>("key");     // switched on when given
    QTest::addColumn<QString>("byte3");   // when given, the third key cell's text instead
    QTest::addColumn<QString>("telegrams");
    QTest::addColumn<QString>("report");
    const QStringList amb{"0x05A2", "0x12345678", "0", "3"};
    const QString sender = "Sent by AMB (0x05A2), meter id 12345678, version 0x00, device type 0x03 (Gas). ";
    // clang-format off
    QTest::newRow("right meter, right key") << amb << Mode5Key << "" << Mode5Short
        << sender + "This is the meter of row 7. The row's key opens it. The meter reads: status: no error.";
    QTest::newRow("right meter, wrong key") << amb << OtherKey << "" << Mode5Short
        << sender + "This is the meter of row 7. The row's key does NOT open it.";
    QTest::newRow("id typed as decimal")    << QStringList{"0x05A2", "12345678", "0", "3"} << Mode5Key << "" << Mode5Short
        << sender + "This is NOT the meter of row 7, which names AMB (0x05A2), meter id 00BC614E, version 0x00, "
                    "device type 0x03 (Gas). The row's key opens it. The meter reads: status: no error.";
    QTest::newRow("no ids")                 << QStringList{"", "", "", ""} << "" << "" << PublishedPlain
        << sender + "Row 7's ids are not all numbers in range, so it names no meter. It is not encrypted: no key is needed. "
                    "The meter reads: status: no error.";
    QTest::newRow("two lines, one bad")     << amb << "" << "" << QString("%1\n# note\n12\n").arg(Mode5Short)
        << "Telegram 1: s" + sender.mid(1) + "This is the meter of row 7. It is encrypted, but the row's key is not "
           "switched on (Key En).\n\nTelegram 2: not a telegram: the length byte 0x12 calls for 19 bytes (23 with block "
           "CRCs), but there are 1.";
    QTest::newRow("mode 7, format B")       << QStringList{"0x633A", "0x20481632", "1", "4"} << Mode7Key << "" << Mode7FormatB
        << "Sent by XYZ (0x633A), meter id 20481632, version 0x01, device type 0x04 (Heat (outlet)). "
           "This is the meter of row 7. The row's key opens it. The meter reads: Volume: 12345.678 m³; Error flags: none; "
           "status: no error.";
    QTest::newRow("mode 7 without a MAC")   << QStringList{"0x633A", "0x20481632", "1", "4"} << Mode7Key << "" << Mode7NoMac
        << "Sent by XYZ (0x633A), meter id 20481632, version 0x01, device type 0x04 (Heat (outlet)). "
           "This is the meter of row 7. The row's key decrypts it, but the telegram carries no MAC that would "
           "confirm the key. The meter reads: Volume: 12345.678 m³; Error flags: none; status: no error.";
    QTest::newRow("nothing")                << amb << "" << "" << " \n" << "No telegram was given.";
    // A key typed byte by byte, one byte in hex without "0x": the answer names it.
    QTest::newRow("key on, a byte typed as hex without 0x") << amb << Mode5Key << "d3" << Mode5Short
        << sender + "This is the meter of row 7. It is encrypted, but byte 3 of the row's key, \"d3\", is not a "
                    "number from 0 to 255, so the key cannot be tried. For hex, write 0xd3.";
    // clang-format on
}

void TestTelegram::keyCheckReport() {
    QFETCH(QStringList, ids);
    QFETCH(QString, key);
    QFETCH(QString, byte3);
    QFETCH(QString, telegrams);
    QFETCH(QString, report);
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    for (int i = 0; i < 4; ++i)
        row[AccessManufacturerId + i] = ids[i];
    if (const auto bytes = AccessClipboard::parseKeyText(key)) {
        const QStringList cells = AccessClipboard::keyCellTexts(*bytes);
        for (int i = 0; i < AccessKeyBytes; ++i)
            row[AccessKey1 + i] = cells[i];
        row[AccessKeyEnable] = QStringLiteral("y");
    }
    if (!byte3.isEmpty())
        row[AccessKey1 + 2] = byte3;
    QCOMPARE(TelegramCells::keyCheckReport(LanguageTable::english(), row, 7, telegrams), report);
}

// Every word of an answer with readings comes from the language table: in a table whose entries are
// only their numbers (and place-holders), what is left after taking those out is data (hex, ids,
// the meters' letters, numbers, dates), never a word.
void TestTelegram::readingsOnlyFromTheTable() {
    static const QRegularExpression placeHolder(QStringLiteral("%[1-9]"));
    QString lng;
    const QStringList &defaults = LanguageTable::defaults();
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        QStringList holders;
        for (auto it = placeHolder.globalMatch(defaults[i]); it.hasNext();)
            holders << it.next().captured();
        holders.removeDuplicates();
        lng += QStringLiteral("STR %1 = \u27E6%1%2\u27E7\r\n").arg(i).arg(holders.isEmpty() ? QString() : u'|' + holders.join(u'|'));
    }
    LanguageTable table;
    table.loadDefaults();
    table.applyText(lng);
    QCOMPARE(table[TextId::ReadingValue],
             u'\u27E6' + QString::number(int(TextId::ReadingValue)) + QStringLiteral("|%1|%2\u27E7"));
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    const QStringList ids{"0x633A", "0x20481632", "1", "4"};
    for (int i = 0; i < 4; ++i)
        row[AccessManufacturerId + i] = ids[i];
    const QStringList cells = AccessClipboard::keyCellTexts(*AccessClipboard::parseKeyText(QString::fromLatin1(Mode7Key)));
    for (int i = 0; i < AccessKeyBytes; ++i)
        row[AccessKey1 + i] = cells[i];
    row[AccessKeyEnable] = QStringLiteral("Y");
    const char waterPlain[] = "4C44B4099729540317067AB00000000C1322910000046D063341330F8F000000000000000000000032030"
                              "08C0300000000000000490000810000DF00002F0100950100FC0100580200D0020000";
    const char compact[] = "1C44CE521122334401167B21000000E0D1FE7E887766552C3110390400";
    const char full[] = "1F44CE521122334401167A200000000C1378563412046D2C30103902FD170000";
    const QString text = QStringList{Mode7FormatB, waterPlain, compact, full, compact}.join(u'\n');
    const TelegramCells::KeyCheckAnswer answer = TelegramCells::keyCheckAnswer(table, row, 2, text);
    QVERIFY(answer.report.contains(QStringLiteral("\u27E6%1|").arg(int(TextId::ReadingMeterReads))));
    QVERIFY(answer.report.contains(QStringLiteral("\u27E6%1\u27E7").arg(int(TextId::ReadingNeedsFullFrameClear))));
    QVERIFY(answer.details.contains(QStringLiteral("\u27E6%1\u27E7").arg(int(TextId::ReadingAllRecords))));
    for (QString shown : {answer.report, answer.details}) {
        shown.remove(QRegularExpression(QStringLiteral("\u27E6\\d+")));
        shown.remove(QRegularExpression(QStringLiteral("\\b0x[0-9A-F]+\\b")));
        for (const char *letters : {"XYZ", "BMT", "TVN"})
            shown.remove(QLatin1String(letters));
        QVERIFY2(!shown.contains(QRegularExpression(QStringLiteral("\\p{L}"))), qPrintable(shown));
    }
    const QString preview = TelegramCells::fillPreview(table, QString::fromLatin1(waterPlain), std::nullopt)
                                .remove(QRegularExpression(QStringLiteral("\u27E6\\d+|\\b0x[0-9A-F]+\\b")));
    QVERIFY2(!preview.contains(QRegularExpression(QStringLiteral("\\p{L}"))), qPrintable(preview));
}

QTEST_GUILESS_MAIN(TestTelegram)
#include "tst_telegram.moc"
