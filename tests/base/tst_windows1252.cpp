// Windows-1252 as the program decodes it itself: every byte against the code page's table.
#include "base/Windows1252.h"

#include <QtTest>

class TestWindows1252 : public QObject {
    Q_OBJECT
private slots:
    void everyByte();
};

namespace {

// The code page's characters for 0x80..0x9F, written out from its published table. The five
// bytes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for themselves.
struct Special {
    unsigned char byte;
    char16_t character;
};
constexpr Special Specials[32] = {
    {0x80, u'\u20AC'}, // EURO SIGN
    {0x81, u'\u0081'}, // undefined
    {0x82, u'\u201A'}, // SINGLE LOW-9 QUOTATION MARK
    {0x83, u'\u0192'}, // LATIN SMALL LETTER F WITH HOOK
    {0x84, u'\u201E'}, // DOUBLE LOW-9 QUOTATION MARK
    {0x85, u'\u2026'}, // HORIZONTAL ELLIPSIS
    {0x86, u'\u2020'}, // DAGGER
    {0x87, u'\u2021'}, // DOUBLE DAGGER
    {0x88, u'\u02C6'}, // MODIFIER LETTER CIRCUMFLEX ACCENT
    {0x89, u'\u2030'}, // PER MILLE SIGN
    {0x8A, u'\u0160'}, // LATIN CAPITAL LETTER S WITH CARON
    {0x8B, u'\u2039'}, // SINGLE LEFT-POINTING ANGLE QUOTATION MARK
    {0x8C, u'\u0152'}, // LATIN CAPITAL LIGATURE OE
    {0x8D, u'\u008D'}, // undefined
    {0x8E, u'\u017D'}, // LATIN CAPITAL LETTER Z WITH CARON
    {0x8F, u'\u008F'}, // undefined
    {0x90, u'\u0090'}, // undefined
    {0x91, u'\u2018'}, // LEFT SINGLE QUOTATION MARK
    {0x92, u'\u2019'}, // RIGHT SINGLE QUOTATION MARK
    {0x93, u'\u201C'}, // LEFT DOUBLE QUOTATION MARK
    {0x94, u'\u201D'}, // RIGHT DOUBLE QUOTATION MARK
    {0x95, u'\u2022'}, // BULLET
    {0x96, u'\u2013'}, // EN DASH
    {0x97, u'\u2014'}, // EM DASH
    {0x98, u'\u02DC'}, // SMALL TILDE
    {0x99, u'\u2122'}, // TRADE MARK SIGN
    {0x9A, u'\u0161'}, // LATIN SMALL LETTER S WITH CARON
    {0x9B, u'\u203A'}, // SINGLE RIGHT-POINTING ANGLE QUOTATION MARK
    {0x9C, u'\u0153'}, // LATIN SMALL LIGATURE OE
    {0x9D, u'\u009D'}, // undefined
    {0x9E, u'\u017E'}, // LATIN SMALL LETTER Z WITH CARON
    {0x9F, u'\u0178'}, // LATIN CAPITAL LETTER Y WITH DIAERESIS
};

// What byte `b` stands for in the code page.
char16_t expected(int b) {
    if (b >= 0x80 && b <= 0x9F) {
        const Special &special = Specials[b - 0x80];
        Q_ASSERT(special.byte == b);
        return special.character;
    }
    return char16_t(b); // ASCII below, Latin-1 from 0xA0
}

QString hexByte(int b) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString codePoint(char16_t c) {
    return QStringLiteral("U+") + QStringLiteral("%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Each byte alone, and all 256 in one text: one character each, in order.
void TestWindows1252::everyByte() {
    QByteArray all;
    QString want;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString one = Windows1252::decode(QByteArrayView(&byte, 1));
        QVERIFY2(one.size() == 1, qPrintable(hexByte(b)));
        QVERIFY2(one.at(0).unicode() == expected(b),
                 qPrintable(QStringLiteral("%1 gave %2, not %3")
                                .arg(hexByte(b), codePoint(one.at(0).unicode()), codePoint(expected(b)))));
        all.append(byte);
        want.append(QChar(expected(b)));
    }
    QCOMPARE(Windows1252::decode(all), want);
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
