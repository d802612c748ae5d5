#include "xml/XmlNodeReader.h"

#include "base/SparePool.h"
#include "base/Windows1252.h"
#include "xml/XmlFile.h"

#include <QObject>

#include <array>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Character data outside CDATA is a node only when it holds a character that is not a blank of
// any kind.
bool holdsNonBlank(QStringView text) {
    for (const QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

// What a character of the plain form can be, for the scan's lookups (the scan sees only ASCII).
enum CharClass : quint8 {
    NameStart = 1,    // letters and "_"
    NameChar = 2,     // and digits, "-" and "."
    Blank = 4,        // " ", tab, line feed
    ValueStop = 8,    // ends the plain run of an attribute value: quotes, "&", "<", tab, line feed, the end
    TextStop = 16,    // ends the plain run of character data: "<", "&", "]", the end
    CommentStop = 32, // "-" and the end
};

constexpr std::array<quint8, 128> charClasses() {
    std::array<quint8, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        quint8 k = 0;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
            k |= NameStart | NameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            k |= NameChar;
        if (c == ' ' || c == '\t' || c == '\n')
            k |= Blank;
        if (c == '"' || c == '\'' || c == '&' || c == '<' || c == '\t' || c == '\n' || c == 0)
            k |= ValueStop;
        if (c == '<' || c == '&' || c == ']' || c == 0)
            k |= TextStop;
        if (c == '-' || c == 0)
            k |= CommentStop;
        classes[std::size_t(c)] = k;
    }
    return classes;
}

constexpr std::array<quint8, 128> CharClasses = charClasses();

[[nodiscard]] inline bool is(char16_t c, CharClass k) {
    return CharClasses[c] & k;
}

// Widens the file into `out` and checks that it holds only ASCII and no control character but
// tab and line feed; on SSE2 sixteen bytes at a time.
bool widenPlain(const uchar *in, qsizetype size, char16_t *out) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        // Compared as signed bytes, 0x80 and above are below the space too.
        const __m128i low = _mm_cmplt_epi8(v, space);
        const __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lineFeed));
        if (_mm_movemask_epi8(_mm_andnot_si128(allowed, low)) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < size; ++i) {
        const uchar c = in[i];
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n'))
            return false;
        out[i] = c;
    }
    return true;
}

// True when `a` and `b` hold the same characters.
[[nodiscard]] inline bool sameChars(const char16_t *a, const char16_t *b, int size) {
    return std::memcmp(a, b, std::size_t(size) * sizeof(char16_t)) == 0;
}

} // namespace

// The plain form: ASCII without carriage returns or other control characters than tab and line
// feed; element and attribute names of letters, digits, "_", "-" and "."; comments; the five
// predefined entities; no declaration, document type, processing instruction, CDATA or character
// reference; attribute values without tab or line feed (the parser would normalise them). What is
// accepted is well-formed; what is not is left to the parser.
//
// The file is first widened whole into `chars` (with a terminating 0 that ends every run), then
// scanned there: names, values and texts are views of it at the offsets of their bytes, and a
// value or text with an entity is decoded in place, where it only shrinks.
namespace {

// A list that keeps its storage from scan to scan: appending is inline and grows only when full.
template <typename T> class Appended {
public:
    void clear() { m_count = 0; }
    [[nodiscard]] int size() const { return m_count; }
    [[nodiscard]] const T *data() const { return m_storage.data(); }
    [[nodiscard]] const T &operator[](int i) const { return m_storage[std::size_t(i)]; }
    void append(const T &value) {
        if (Q_UNLIKELY(m_count == int(m_storage.size())))
            grow();
        m_storage[std::size_t(m_count++)] = value;
    }

private:
    Q_NEVER_INLINE void grow() { m_storage.resize(m_storage.size() * 2 + 64); }

    std::vector<T> m_storage;
    int m_count = 0;
};

} // namespace

struct XmlNodeReader::Scan {
    using Event = ScanEvent;
    using Attribute = ScanAttribute;

    std::vector<char16_t> chars;
    Appended<Event> events;
    Appended<Attribute> attributes;
    std::vector<std::pair<int, int>> open; // the names of the open elements

    [[nodiscard]] QStringView view(int at, int size) const { return QStringView(chars.data() + at, size); }

    bool scan(const QByteArray &bytes);

private:
    const char16_t *m_text = nullptr; // chars.data()
    int m_size = 0;
    int m_at = 0;

    void skipBlanks() {
        while (is(m_text[m_at], Blank))
            ++m_at;
    }
    // Passes a name; false when none starts here.
    bool name(int *at, int *size) {
        if (!is(m_text[m_at], NameStart))
            return false;
        *at = m_at;
        ++m_at;
        while (is(m_text[m_at], NameChar))
            ++m_at;
        *size = m_at - *at;
        return true;
    }
    // At "&": passes a predefined entity and gives its character, or 0.
    char16_t entity() {
        const char16_t *t = m_text + m_at;
        // The terminating 0 ends every comparison before the end of the text.
        static constexpr struct {
            char16_t text[7];
            int size;
            char16_t c;
        } Entities[] = {{u"&lt;", 4, u'<'},
                        {u"&gt;", 4, u'>'},
                        {u"&amp;", 5, u'&'},
                        {u"&quot;", 6, u'"'},
                        {u"&apos;", 6, u'\''}};
        for (const auto &e : Entities) {
            int i = 1;
            while (i < e.size && t[i] == e.text[i])
                ++i;
            if (i == e.size) {
                m_at += e.size;
                return e.c;
            }
        }
        return 0;
    }
    // Decodes the rest of a value or text from the entity at m_at on, in place from `out`, up to
    // a character of `stop` that is not "&"; false at an unknown entity.
    bool decode(int *out, CharClass stop) {
        char16_t *chars = this->chars.data();
        for (;;) {
            const char16_t c = m_text[m_at];
            if (c == u'&') {
                const char16_t decoded = entity();
                if (!decoded)
                    return false;
                chars[(*out)++] = decoded;
                continue;
            }
            if (is(c, stop))
                return true;
            chars[(*out)++] = c;
            ++m_at;
        }
    }
    bool comment(int level);
    bool startTag(int level, bool *empty);
    bool endTag(int level);
    bool characters(int level);
};

bool XmlNodeReader::Scan::comment(int level) {
    m_at += 4; // "<!--"
    const int start = m_at;
    for (;;) {
        while (!is(m_text[m_at], CommentStop))
            ++m_at;
        if (m_at >= m_size)
            return false;
        if (m_text[m_at + 1] == u'-') {
            // "--" only as the end, and not after another "-".
            if (m_text[m_at + 2] != u'>')
                return false;
            break;
        }
        ++m_at;
    }
    events.append({Comment, level, start, m_at - start, 0, 0});
    m_at += 3;
    return true;
}

bool XmlNodeReader::Scan::startTag(int level, bool *empty) {
    // On a local pointer: the common path keeps everything in registers.
    const char16_t *const t = m_text;
    const char16_t *p = t + m_at + 1; // past "<"
    Event element{StartElement, level, int(p - t), 0, int(attributes.size()), 0};
    if (!is(*p, NameStart))
        return false;
    ++p;
    while (is(*p, NameChar))
        ++p;
    element.textSize = int(p - t) - element.text;
    // A cheap print of the names so far: duplicates are compared only on a match. (The columns of
    // the access list all print differently.)
    quint64 seen = 0;
    for (;;) {
        const char16_t *const before = p;
        while (is(*p, Blank))
            ++p;
        const char16_t c = *p;
        if (c == u'>') {
            ++p;
            *empty = false;
            break;
        }
        if (c == u'/') {
            if (p[1] != u'>')
                return false;
            p += 2;
            *empty = true;
            break;
        }
        if (p == before || !is(c, NameStart))
            return false;
        const char16_t *const attributeName = p;
        ++p;
        while (is(*p, NameChar))
            ++p;
        const int size = int(p - attributeName);
        if (size >= 5 && c == u'x' && sameChars(attributeName, u"xmlns", 5))
            return false;
        const quint64 print = quint64(1) << ((p[-1] * 9 + size) & 63);
        if (seen & print) {
            for (int i = element.firstAttribute; i < int(attributes.size()); ++i) {
                if (attributes[i].nameSize == size && sameChars(t + attributes[i].name, attributeName, size))
                    return false;
            }
        }
        seen |= print;
        while (is(*p, Blank))
            ++p;
        if (*p != u'=')
            return false;
        ++p;
        while (is(*p, Blank))
            ++p;
        const char16_t quote = *p;
        if (quote != u'"' && quote != u'\'')
            return false;
        ++p;
        Attribute attribute{int(attributeName - t), size, int(p - t), 0};
        for (;;) {
            while (!is(*p, ValueStop))
                ++p;
            const char16_t stop = *p;
            if (stop == quote) {
                attribute.valueSize = int(p - t) - attribute.value;
                break;
            }
            if (stop == u'&') {
                // From here on the value is decoded in place, up to its quote.
                m_at = int(p - t);
                int out = m_at;
                for (;;) {
                    if (!decode(&out, ValueStop))
                        return false;
                    if (m_text[m_at] == quote)
                        break;
                    if (m_text[m_at] != u'"' && m_text[m_at] != u'\'')
                        return false;
                    chars[std::size_t(out++)] = m_text[m_at++]; // the other quote
                }
                attribute.valueSize = out - attribute.value;
                p = t + m_at;
                break;
            }
            if (stop != u'"' && stop != u'\'')
                return false; // "<", tab, line feed or the end
            ++p;              // the other quote
        }
        ++p; // the closing quote
        attributes.append(attribute);
    }
    m_at = int(p - t);
    element.attributeCount = int(attributes.size()) - element.firstAttribute;
    events.append(element);
    if (*empty)
        events.append({EndElement, level, element.text, element.textSize, 0, 0});
    else
        open.emplace_back(element.text, element.textSize);
    return true;
}

bool XmlNodeReader::Scan::endTag(int level) {
    m_at += 2; // "</"
    int at = 0;
    int size = 0;
    if (open.empty() || !name(&at, &size) || size != open.back().second ||
        !sameChars(m_text + at, m_text + open.back().first, size))
        return false;
    skipBlanks();
    if (m_text[m_at] != u'>')
        return false;
    ++m_at;
    open.pop_back();
    events.append({EndElement, level, at, size, 0, 0});
    return true;
}

bool XmlNodeReader::Scan::characters(int level) {
    const int start = m_at;
    int out = -1; // where decoded characters go once an entity was met
    bool nonBlank = false;
    for (;;) {
        const int run = m_at;
        while (!is(m_text[m_at], TextStop))
            ++m_at;
        for (int i = run; !nonBlank && i < m_at; ++i)
            nonBlank = !is(m_text[i], Blank);
        if (out >= 0 && run != m_at) {
            std::memmove(chars.data() + out, m_text + run, std::size_t(m_at - run) * sizeof(char16_t));
            out += m_at - run;
        }
        const char16_t c = m_text[m_at];
        if (c == u'&') {
            if (out < 0)
                out = m_at;
            const char16_t decoded = entity();
            if (!decoded)
                return false;
            chars[std::size_t(out++)] = decoded;
            nonBlank = true;
            continue;
        }
        if (c != u']')
            break; // "<" or the end
        if (m_text[m_at + 1] == u']' && m_text[m_at + 2] == u'>')
            return false; // "]]>" outside CDATA
        nonBlank = true;
        if (out >= 0)
            chars[std::size_t(out++)] = c;
        ++m_at;
    }
    if (!nonBlank)
        return true; // blanks are no node
    if (level == 0)
        return false; // text outside the root
    events.append({Text, level, start, (out >= 0 ? out : m_at) - start, 0, 0});
    return true;
}

bool XmlNodeReader::Scan::scan(const QByteArray &bytes) {
    if (bytes.size() >= std::numeric_limits<int>::max())
        return false;
    m_size = int(bytes.size());
    // The widened file and a terminating 0.
    if (chars.size() < std::size_t(m_size) + 1)
        chars.resize(std::size_t(m_size) + 1);
    chars[std::size_t(m_size)] = 0;
    m_text = chars.data();
    m_at = 0;
    events.clear();
    attributes.clear();
    open.clear();
    if (!widenPlain(reinterpret_cast<const uchar *>(bytes.constData()), m_size, chars.data()))
        return false;
    bool rootSeen = false;
    while (m_at < m_size) {
        const int level = int(open.size());
        const char16_t *t = m_text + m_at;
        if (t[0] != u'<') {
            if (!characters(level))
                return false;
        } else if (t[1] == u'!' && t[2] == u'-' && t[3] == u'-') {
            if (!comment(level))
                return false;
        } else if (t[1] == u'/') {
            if (!endTag(level - 1))
                return false;
        } else {
            if (rootSeen && level == 0)
                return false; // a second root, or "<!" or "<?" that the parser reads
            bool empty = false;
            if (!startTag(level, &empty))
                return false;
            rootSeen = true;
        }
    }
    return rootSeen && open.empty();
}

namespace {
// Enough for every worker thread's readers, one inside another.
SparePool<XmlNodeReader::Scan> &spareScans() {
    static SparePool<XmlNodeReader::Scan> pool(64);
    return pool;
}
} // namespace

XmlNodeReader::XmlNodeReader(const QByteArray &bytes) {
    m_ownScan = spareScans().take();
    Scan *scan = m_ownScan.get();
    if (scan->scan(bytes)) {
        m_scan = scan;
        m_chars = scan->chars.data();
        m_events = scan->events.data();
        m_eventCount = scan->events.size();
        m_scanAttributes = scan->attributes.data();
        return;
    }
    spareScans().give(std::move(m_ownScan));
    if (const std::optional<QString> text = Windows1252::decodeDeclaredXml(bytes))
        m_reader = std::make_unique<QXmlStreamReader>(*text);
    else
        m_reader = std::make_unique<QXmlStreamReader>(bytes);
    m_reader->setNamespaceProcessing(false);
    if (!XmlFile::checkEncoding(bytes, &m_error))
        m_done = true;
}

XmlNodeReader::~XmlNodeReader() {
    spareScans().give(std::move(m_ownScan));
}

QStringView XmlNodeReader::parsedName() const {
    return m_reader->qualifiedName();
}

QStringView XmlNodeReader::parsedText() const {
    return m_reader->text();
}

XmlNodeReader::Node XmlNodeReader::fail(const QString &message) {
    m_done = true;
    m_error = QObject::tr("%1 (line %2, column %3)")
                  .arg(message)
                  .arg(int(m_reader->lineNumber()))
                  .arg(int(m_reader->columnNumber()));
    return Error;
}

XmlNodeReader::Node XmlNodeReader::nextParsed() {
    if (m_done)
        return m_error.isEmpty() ? End : Error;
    QXmlStreamReader &reader = *m_reader;
    for (;;) {
        if (reader.atEnd()) {
            // Fed in one piece, the reader ends only at the document's end or at an error.
            if (reader.hasError())
                return fail(reader.errorString());
            m_done = true;
            return End;
        }
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            return fail(reader.errorString());
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (m_inBody)
                return fail(QObject::tr("Unexpected token"));
            if (reader.documentVersion().isEmpty())
                continue;
            m_level = m_depth;
            return ProcessingInstruction; // the declaration, as a tree holds it
        case QXmlStreamReader::DTD:
            // The program never writes one, and what one declares would be obeyed: entities
            // expanded without bound, default attributes (a key) that the file does not show.
            return fail(documentTypeRefusal());
        case QXmlStreamReader::Comment:
            m_level = m_depth;
            return Comment;
        case QXmlStreamReader::ProcessingInstruction:
            m_level = m_depth;
            return ProcessingInstruction;
        case QXmlStreamReader::StartElement:
            m_inBody = true;
            m_attributes = reader.attributes();
            m_level = m_depth++;
            return StartElement;
        case QXmlStreamReader::EndElement:
            m_inBody = true;
            m_level = --m_depth;
            return EndElement;
        case QXmlStreamReader::Characters:
            m_inBody = true;
            // A CDATA section is a node even when it is empty.
            if (!reader.isCDATA() && !holdsNonBlank(reader.text()))
                continue;
            if (m_depth == 0)
                return fail(QObject::tr("Error occurred while processing the element content"));
            m_level = m_depth;
            return Text;
        case QXmlStreamReader::EntityReference:
            m_inBody = true;
            m_level = m_depth;
            return EntityReference;
        case QXmlStreamReader::EndDocument:
            continue; // atEnd() now holds
        default:
            m_inBody = true;
            return fail(QObject::tr("Unexpected token"));
        }
    }
}

QString XmlNodeReader::documentTypeRefusal() {
    return QObject::tr("The file holds a document type declaration, which is not accepted");
}

bool XmlNodeReader::finish() {
    for (;;) {
        switch (next()) {
        case End:
            return true;
        case Error:
            return false;
        default:
            break;
        }
    }
}
