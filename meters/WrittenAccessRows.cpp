#include "meters/WrittenAccessRows.h"

#include "base/SparePool.h"

#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What each byte is to the scan.
enum ByteClass : quint8 {
    ValueChar = 1,    // may stand in a value: printable ASCII but the quote, "&" and "<"
    Blank = 2,        // " ", tab, line feed: may stand between elements
    NameStart = 4,    // letters and "_"
    NameChar = 8,     // and digits, "-" and "."
    CommentChar = 16, // may stand in a comment: printable ASCII, tab and line feed
};

constexpr std::array<quint8, 256> byteClasses() {
    std::array<quint8, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        quint8 k = 0;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '&' && c != '<')
            k |= ValueChar;
        if (c == ' ' || c == '\t' || c == '\n')
            k |= Blank;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            k |= NameStart | NameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            k |= NameChar;
        if ((c >= 0x20 && c < 0x80) || c == '\t' || c == '\n')
            k |= CommentChar;
        classes[std::size_t(c)] = k;
    }
    return classes;
}

constexpr std::array<quint8, 256> ByteClasses = byteClasses();

[[nodiscard]] inline bool is(uchar c, ByteClass k) {
    return ByteClasses[c] & k;
}

// What stands before each value: a space, the attribute's name, "=" and the opening quote.
struct Prefix {
    char text[24];
    int size;
};

constexpr Prefix prefixOf(std::string_view name) {
    Prefix prefix{};
    int i = 0;
    prefix.text[i++] = ' ';
    for (const char c : name)
        prefix.text[i++] = c;
    prefix.text[i++] = '=';
    prefix.text[i++] = '"';
    prefix.size = i;
    return prefix;
}

// In column order, as the writer puts them.
constexpr std::array<Prefix, AccessColumnCount> prefixes() {
    std::array<Prefix, AccessColumnCount> list{};
    list[AccessEnable] = prefixOf("Enable");
    list[AccessManufacturerId] = prefixOf("ManufacturerID");
    list[AccessAddress] = prefixOf("Address");
    list[AccessVersion] = prefixOf("Version");
    list[AccessDeviceType] = prefixOf("DeviceType");
    constexpr std::string_view Keys[AccessKeyBytes] = {"Key1",  "Key2",  "Key3",  "Key4",  "Key5",  "Key6",
                                                       "Key7",  "Key8",  "Key9",  "Key10", "Key11", "Key12",
                                                       "Key13", "Key14", "Key15", "Key16"};
    for (int k = 0; k < AccessKeyBytes; ++k)
        list[std::size_t(AccessKey1 + k)] = prefixOf(Keys[k]);
    list[AccessKeyEnable] = prefixOf("KeyEnable");
    list[AccessMnemonic] = prefixOf("Mnemonic");
    return list;
}

constexpr std::array<Prefix, AccessColumnCount> Prefixes = prefixes();

constexpr bool prefixesFit() {
    for (const Prefix &prefix : Prefixes) {
        if (prefix.size > 24)
            return false;
    }
    return true;
}
static_assert(prefixesFit(), "startsWith() compares at most 24 bytes");

// True when the bytes at `p` begin with the prefix; `available` bytes may be read from `p`.
[[nodiscard]] inline bool startsWith(const uchar *p, qsizetype available, const Prefix &prefix) {
#if defined(__SSE2__)
    if (available >= 32) {
        // Two loads of 16 bytes compare every prefix (none is longer than 24) in one go.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(prefix.text));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(prefix.text + 8));
        const unsigned low = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, x)));
        const unsigned high = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_srli_si128(y, 8))));
        const quint32 equal = low | high << 16;
        const quint32 needed = (quint32(1) << prefix.size) - 1;
        return (equal & needed) == needed;
    }
#endif
    return available >= prefix.size && std::memcmp(p, prefix.text, std::size_t(prefix.size)) == 0;
}

} // namespace

struct WrittenAccessRows::Buffers {
    std::vector<char16_t> chars; // the values, widened
    std::vector<AccessRowCells> rows;

    // Fills `rows`; false when the bytes are not in the written form.
    bool scan(const QByteArray &bytes, int *count);
};

bool WrittenAccessRows::Buffers::scan(const QByteArray &bytes, int *count) {
    *count = 0;
    // The scan stops at the 0 after the bytes, which only an array of its own is sure to have
    // (one made with fromRawData() has no capacity): the general reader copies such bytes.
    if (bytes.capacity() == 0 || bytes.size() >= std::numeric_limits<int>::max())
        return false;
    const uchar *const begin = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = begin + bytes.size(); // *end is 0: every run stops there
    const uchar *p = begin;
    // The values are never longer than the file.
    if (chars.size() < std::size_t(bytes.size()))
        chars.resize(std::size_t(bytes.size()));
    char16_t *out = chars.data();

    // The root's start tag: the first node, with no attributes.
    if (*p != '<' || !is(p[1], NameStart))
        return false;
    const uchar *const rootName = ++p;
    while (is(*p, NameChar))
        ++p;
    const qsizetype rootSize = p - rootName;
    bool rootOpen = true;
    if (*p == '/' && p[1] == '>') {
        p += 2;
        rootOpen = false;
    } else if (*p == '>') {
        ++p;
    } else {
        return false;
    }

    int rows = 0;
    while (rootOpen) {
        while (is(*p, Blank))
            ++p;
        if (p[0] == '<' && p[1] == '/') {
            // The root's end tag.
            p += 2;
            if (end - p < rootSize || std::memcmp(p, rootName, std::size_t(rootSize)) != 0)
                return false;
            p += rootSize;
            while (is(*p, Blank))
                ++p;
            if (*p != '>')
                return false;
            ++p;
            break;
        }
        if (!(p[0] == '<' && p[1] == 'r' && p[2] == 'o' && p[3] == 'w'))
            return false;
        p += 4;
        if (std::size_t(rows) == this->rows.size())
            this->rows.resize(this->rows.size() * 2 + 32);
        AccessRowCells &row = this->rows[std::size_t(rows)];
        for (int column = 0; column < AccessColumnCount; ++column) {
            const Prefix &prefix = Prefixes[std::size_t(column)];
            if (!startsWith(p, end - p, prefix))
                return false;
            p += prefix.size;
            const char16_t *const value = out;
            for (;;) {
                const uchar c = *p;
                if (!is(c, ValueChar))
                    break;
                *out++ = c;
                ++p;
            }
            if (*p != '"')
                return false; // "&", "<", a control character, something not ASCII or the end
            ++p;
            row.cells[std::size_t(column)] = QStringView(value, out - value);
        }
        row.present = (quint32(1) << AccessColumnCount) - 1;
        if (!(p[0] == '/' && p[1] == '>'))
            return false;
        p += 2;
        ++rows;
    }

    // After the root: blanks and comments only.
    for (;;) {
        while (is(*p, Blank))
            ++p;
        if (p == end)
            break;
        if (!(p[0] == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-'))
            return false;
        p += 4;
        for (;;) {
            const uchar c = *p;
            if (!is(c, CommentChar))
                return false; // a character to leave to the parser, or the end
            if (c == '-' && p[1] == '-') {
                // "--" only as the end, and not after another "-".
                if (p[2] != '>')
                    return false;
                p += 3;
                break;
            }
            ++p;
        }
    }
    *count = rows;
    return true;
}

namespace {
// Enough for every worker thread's scans, one inside another.
SparePool<WrittenAccessRows::Buffers> &spareBuffers() {
    static SparePool<WrittenAccessRows::Buffers> pool(64);
    return pool;
}
} // namespace

WrittenAccessRows::WrittenAccessRows(const QByteArray &bytes) {
    m_ownBuffers = spareBuffers().take();
    m_buffers = m_ownBuffers.get();
    m_written = m_buffers->scan(bytes, &m_count);
    if (!m_written)
        m_count = 0;
    m_rows = m_buffers->rows.data();
}

WrittenAccessRows::~WrittenAccessRows() {
    spareBuffers().give(std::move(m_ownBuffers));
}
