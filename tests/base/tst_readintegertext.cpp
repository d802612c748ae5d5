#include "base/ReadIntegerText.h"

#include <QtTest>

class TestReadIntegerText : public QObject {
    Q_OBJECT
private slots:
    void bothForms_data();
    void bothForms();
};

void TestReadIntegerText::bothForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid32");
    QTest::addColumn<qint64>("value32");
    QTest::addColumn<bool>("valid64");
    QTest::addColumn<qint64>("value64");

    const qint64 i32max = std::numeric_limits<qint32>::max();
    const qint64 i32min = std::numeric_limits<qint32>::min();
    const qint64 i64max = std::numeric_limits<qint64>::max();
    const qint64 i64min = std::numeric_limits<qint64>::min();
    // clang-format off
    QTest::newRow("decimal")          << "42"        << true  << 42LL   << true  << 42LL;
    QTest::newRow("zero")             << "0"         << true  << 0LL    << true  << 0LL;
    QTest::newRow("leading blanks")   << "   7"      << true  << 7LL    << true  << 7LL;
    QTest::newRow("leading tab")      << "\t7"       << false << 0LL    << false << 0LL;
    QTest::newRow("trailing blank")   << "7 "        << false << 0LL    << false << 0LL;
    QTest::newRow("plus")             << "+7"        << true  << 7LL    << true  << 7LL;
    QTest::newRow("minus")            << "-7"        << true  << -7LL   << true  << -7LL;
    QTest::newRow("blank after sign") << "- 7"       << false << 0LL    << false << 0LL;
    QTest::newRow("two signs")        << "--7"       << false << 0LL    << false << 0LL;
    QTest::newRow("dollar")           << "$FF"       << true  << 255LL  << true  << 255LL;
    QTest::newRow("x")                << "xff"       << true  << 255LL  << true  << 255LL;
    QTest::newRow("X")                << "XfF"       << true  << 255LL  << true  << 255LL;
    QTest::newRow("0x")               << "0x1A"      << true  << 26LL   << true  << 26LL;
    QTest::newRow("0X")               << "0X1a"      << true  << 26LL   << true  << 26LL;
    QTest::newRow("sign then prefix") << "-$10"      << true  << -16LL  << true  << -16LL;
    QTest::newRow("blanks, 0x")       << "  0xFFFF"  << true  << 65535LL << true << 65535LL;
    QTest::newRow("prefix only")      << "0x"        << false << 0LL    << false << 0LL;
    QTest::newRow("dollar only")      << "$"         << false << 0LL    << false << 0LL;
    QTest::newRow("hex without prefix") << "FF"      << false << 0LL    << false << 0LL;
    QTest::newRow("empty")            << ""          << false << 0LL    << false << 0LL;
    QTest::newRow("blanks only")      << "   "       << false << 0LL    << false << 0LL;
    QTest::newRow("sign only")        << "-"         << false << 0LL    << false << 0LL;
    QTest::newRow("letters")          << "abc"       << false << 0LL    << false << 0LL;
    QTest::newRow("digit grouping")   << "1 000"     << false << 0LL    << false << 0LL;
    QTest::newRow("int32 max")        << "2147483647"  << true  << i32max << true << i32max;
    QTest::newRow("int32 max + 1")    << "2147483648"  << false << 0LL    << true << i32max + 1;
    QTest::newRow("int32 min")        << "-2147483648" << true  << i32min << true << i32min;
    QTest::newRow("int32 min - 1")    << "-2147483649" << false << 0LL    << true << i32min - 1;
    QTest::newRow("0xFFFFFFFF")       << "0xFFFFFFFF"  << false << 0LL    << true << 4294967295LL;
    QTest::newRow("0x7FFFFFFF")       << "0x7FFFFFFF"  << true  << i32max << true << i32max;
    QTest::newRow("int64 max")        << "9223372036854775807"  << false << 0LL << true  << i64max;
    QTest::newRow("int64 max + 1")    << "9223372036854775808"  << false << 0LL << false << 0LL;
    QTest::newRow("int64 min")        << "-9223372036854775808" << false << 0LL << true  << i64min;
    QTest::newRow("0x100000000")      << "0x100000000" << false << 0LL    << true << 4294967296LL;
    QTest::newRow("long zeros")       << "0000000000000000000000042" << true << 42LL << true << 42LL;
    QTest::newRow("arabic digits")    << QString::fromUtf8("\xd9\xa3") << false << 0LL << false << 0LL;
    // clang-format on
}

void TestReadIntegerText::bothForms() {
    QFETCH(QString, text);
    QFETCH(bool, valid32);
    QFETCH(qint64, value32);
    QFETCH(bool, valid64);
    QFETCH(qint64, value64);

    const auto v32 = readIntegerText(text);
    QCOMPARE(v32.has_value(), valid32);
    if (valid32)
        QCOMPARE(qint64(*v32), value32);
    const auto v64 = readIntegerText64(text);
    QCOMPARE(v64.has_value(), valid64);
    if (valid64)
        QCOMPARE(*v64, value64);
    QCOMPARE(readIntegerText(text, -1), valid32 ? qint32(value32) : -1);
}

QTEST_APPLESS_MAIN(TestReadIntegerText)
#include "tst_readintegertext.moc"
