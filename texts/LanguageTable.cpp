#include "texts/LanguageTable.h"

#include "base/ReadIntegerText.h"
#include "base/TrimControl.h"
#include "base/Windows1252.h"

#include <QStringDecoder>

namespace {

const QChar Pilcrow(0x00B6);

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *ok = nullptr) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (ok)
        *ok = !decoder.hasError();
    return text;
}

} // namespace

void LanguageTable::loadDefaults() {
    m_entries.clear();
    m_builtIn = true;
    m_size = DefaultCount;
}

QString LanguageTable::decode(const QByteArray &bytes) {
    const QByteArrayView v(bytes);
    if (v.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, v.sliced(3));
    if (v.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, v.sliced(2));
    if (v.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, v.sliced(2));
    // The file decides, not the platform: a file without BOM is read the same on every system.
    bool valid = false;
    QString text = decodeWith(QStringConverter::Utf8, v, &valid);
    return valid ? text : Windows1252::decode(v);
}

QStringList LanguageTable::splitLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

LanguageLine LanguageTable::parseLine(QStringView rawLine, int size) {
    LanguageLine result;
    const QStringView line = trimControl(rawLine);
    if (!line.startsWith(u"STR"))
        return result;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        result.kind = LanguageLine::NoEquals;
        return result;
    }
    // The index is what stands between "STR" and "=", trimmed. A file normally has a blank before
    // "="; STR12=text is read as entry 12 as well, the form a translator means.
    const QStringView indexText = line.mid(3, eq - 3);
    result.noBlankBeforeEquals = !indexText.isEmpty() && indexText.back().unicode() > 32;
    const auto index = readIntegerText(trimControl(indexText));
    if (!index) {
        result.kind = LanguageLine::BadIndex;
        return result;
    }
    result.index = *index;
    if (*index < 0 || *index >= size) {
        result.kind = LanguageLine::IndexOutOfRange;
        return result;
    }
    QStringView value = trimControl(line.mid(eq + 1));
    if (value.isEmpty()) {
        result.kind = LanguageLine::EmptyValue;
        return result;
    }
    const qsizetype comment = value.indexOf(u"/#/");
    if (comment >= 0) {
        value = trimControl(value.left(comment));
        if (value.isEmpty()) {
            result.kind = LanguageLine::CommentOnly;
            return result;
        }
    }
    if (value.startsWith(Pilcrow))
        value = value.mid(1);
    const qsizetype pilcrow = value.indexOf(Pilcrow);
    if (pilcrow >= 0)
        value = value.left(pilcrow);
    if (value.size() > MaxEntryLength) {
        result.kind = LanguageLine::TooLong;
        return result;
    }
    result.kind = LanguageLine::Entry;
    result.value = value.toString();
    return result;
}

QString LanguageTable::describe(const LanguageLine &line) {
    switch (line.kind) {
    case LanguageLine::Entry:
        // One arg() call: a value's own %1, %2 are shown as they are, not filled in.
        return QStringLiteral("sets entry %1 to \"%2\"%3")
            .arg(QString::number(line.index), line.value,
                 line.noBlankBeforeEquals
                     ? QStringLiteral(" (no blank before \"=\"; read as entry %1)").arg(line.index)
                     : QString());
    case LanguageLine::NotEntryLine:
        return QStringLiteral("ignored: not an entry line");
    case LanguageLine::NoEquals:
        return QStringLiteral("ignored: not an entry line (no \"=\")");
    case LanguageLine::BadIndex:
        return QStringLiteral("ignored: bad index");
    case LanguageLine::IndexOutOfRange:
        return QStringLiteral("ignored: index %1 out of range (0 to %2)")
            .arg(line.index)
            .arg(DefaultCount - 1);
    case LanguageLine::EmptyValue:
        return QStringLiteral("ignored: empty value");
    case LanguageLine::CommentOnly:
        return QStringLiteral("ignored: comment only");
    case LanguageLine::TooLong:
        return QStringLiteral("ignored: longer than %1 characters").arg(MaxEntryLength);
    }
    return {};
}

void LanguageTable::applyText(const QString &text) {
    if (m_builtIn) {
        m_entries = defaults();
        m_builtIn = false;
    }
    const QStringList lines = splitLines(text);
    for (const QString &line : lines) {
        const LanguageLine parsed = parseLine(line, m_size);
        if (parsed.kind == LanguageLine::Entry)
            m_entries[parsed.index] = parsed.value;
    }
}
