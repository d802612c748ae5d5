#include "xml/XmlFile.h"

#include "files/BoundedFile.h"
#include "base/Error.h"
#include "xml/XmlNodeReader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>

namespace {

// The same as latin1 == name, sizes compared first and without a library call.
bool sameName(QLatin1StringView latin1, QStringView name) {
    if (latin1.size() != name.size())
        return false;
    const char *a = latin1.data();
    const char16_t *b = name.utf16();
    for (qsizetype i = 0; i < latin1.size(); ++i) {
        if (char16_t(uchar(a[i])) != b[i])
            return false;
    }
    return true;
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
qsizetype utf8SequenceLength(const QByteArray &bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0u; };
    const uint lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uint low = 0x80;
    uint high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        const uint b = byte(at + i);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Only a file the parser will read as UTF-8 is checked: one without a byte order mark for another
// form and without an encoding declaration naming another encoding.
bool readAsUtf8(const QByteArray &bytes) {
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith(QByteArray("\0", 1)) || (bytes.size() > 1 && bytes[1] == '\0'))
        return false;
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(start, 5) != "<?xml")
        return true;
    const qsizetype end = bytes.indexOf("?>", start);
    const QByteArray declaration = bytes.mid(start, end < 0 ? 200 : end - start);
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(declaration));
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(1).toLower();
    return name == QLatin1String("utf-8") || name == QLatin1String("utf8");
}

// Fails with the line and column (counted in characters) of the first byte that is not UTF-8.
bool checkUtf8(const QByteArray &bytes, QString *error) {
    int line = 1;
    int column = 1;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = utf8SequenceLength(bytes, at);
        if (length == 0) {
            const QString hex = QString::number(uchar(bytes[at]), 16).toUpper().rightJustified(2, u'0');
            const QString message =
                QObject::tr("Byte 0x%1 is not valid UTF-8 (save the file as UTF-8, or add "
                            "an encoding declaration)")
                    .arg(hex);
            return failWith(error, QObject::tr("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
        }
        if (bytes[at] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        at += length;
    }
    return true;
}

} // namespace

namespace XmlFile {

bool checkEncoding(const QByteArray &bytes, QString *error) {
    return !readAsUtf8(bytes) || checkUtf8(bytes, error);
}

bool readChildTexts(const QByteArray &bytes, const QLatin1StringView *names, int count,
                    const std::function<void(int, QStringView)> &take, QString *error) {
    Q_ASSERT(count <= 64);
    XmlNodeReader reader(bytes);
    XmlNodeReader::Root root;
    quint64 seen = 0;
    int current = -1; // the element whose text is being gathered
    bool usable = false;
    QVarLengthArray<char16_t, 64> text;
    for (;;) {
        const XmlNodeReader::Node node = reader.next();
        if (node == XmlNodeReader::End)
            break;
        if (node == XmlNodeReader::Error)
            return failWith(error, reader.errorString());
        if (!root.holds(node, reader.level()))
            continue;
        const int level = reader.level();
        if (level == 1 && node == XmlNodeReader::StartElement) {
            const QStringView name = reader.name();
            for (int i = 0; i < count; ++i) {
                if (!(seen & (quint64(1) << i)) && sameName(names[i], name)) {
                    seen |= quint64(1) << i;
                    current = i;
                    usable = true;
                    text.clear();
                    break;
                }
            }
        } else if (level == 1 && node == XmlNodeReader::EndElement) {
            if (current >= 0 && usable)
                take(current, QStringView(text.constData(), text.size()));
            current = -1;
        } else if (level == 2 && current >= 0) {
            if (node == XmlNodeReader::Text)
                text.append(reader.text().utf16(), reader.text().size());
            else if (node != XmlNodeReader::Comment && node != XmlNodeReader::ProcessingInstruction &&
                     node != XmlNodeReader::EndElement)
                usable = false; // an element or an entity reference
        }
    }
    return true;
}

namespace {

bool readBoundedFailure(const QString &path, QByteArray *bytes, QString *error, BoundedFile::Failure *failure,
                        const LanguageTable &texts) {
    if (BoundedFile::readFile(path, MaxFileSize, bytes, error, failure))
        return true;
    if (*failure == BoundedFile::Failure::TooLarge)
        return failWith(error, texts[TextId::ReadTooLarge].arg(MaxFileSize / 1024));
    // A folder keeps the system's words.
    if (*failure == BoundedFile::Failure::NotRegular && !QFileInfo(path).isDir())
        return failWith(error, texts[TextId::ReadNotRegular]);
    return false;
}

} // namespace

bool isAbsent(const QString &path) {
    // QFileInfo::exists() follows links: a dangling one would look absent. isSymLink() does not.
    const QFileInfo entry(path);
    return !entry.exists() && !entry.isSymLink();
}

QString namedError(const QString &path, const QString &reason, const LanguageTable &texts) {
    return texts[TextId::ReadFileNamed].arg(QDir::toNativeSeparators(path), reason);
}

bool readPresent(const QString &path, QByteArray *bytes, bool *absent, QString *error, const LanguageTable &texts) {
    *absent = false;
    // Opened straight away; what the name is is asked only when that fails.
    BoundedFile::Failure failure{};
    QString reason;
    if (readBoundedFailure(path, bytes, &reason, &failure, texts))
        return true;
    if (failure != BoundedFile::Failure::Missing)
        return failWith(error, reason);
    const QFileInfo entry(path);
    if (entry.isSymLink())
        return failWith(error,
                        texts[TextId::ReadDanglingLink].arg(QDir::toNativeSeparators(entry.symLinkTarget())));
    if (entry.exists())
        return failWith(error, reason); // made since the reading: the system's reason stands
    bytes->clear();
    *absent = true;
    return true;
}

bool readPresentNamed(const QString &path, QByteArray *bytes, bool *absent, QString *error,
                      const LanguageTable &texts) {
    QString reason;
    if (readPresent(path, bytes, absent, &reason, texts))
        return true;
    return failWith(error, namedError(path, reason, texts));
}

bool readBounded(const QString &path, QByteArray *bytes, QString *error, const LanguageTable &texts) {
    BoundedFile::Failure failure{};
    return readBoundedFailure(path, bytes, error, &failure, texts);
}

bool checkFileSize(const QByteArray &written, QString *error, const LanguageTable &texts) {
    if (written.size() <= MaxFileSize)
        return true;
    return failWith(error, texts[TextId::WriteTooLarge].arg(MaxFileSize / 1024));
}

qsizetype firstUnwritable(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            return i;
    }
    return -1;
}

QString codePointText(QStringView text, qsizetype at) {
    char32_t code = text[at].unicode();
    if (QChar::isHighSurrogate(code) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        code = QChar::surrogateToUcs4(text[at], text[at + 1]);
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

bool checkWritable(QStringView text, const QString &where, QString *error, const LanguageTable &texts) {
    const qsizetype at = firstUnwritable(text);
    if (at < 0)
        return true;
    if (error)
        *error = texts[TextId::WriteCharacter].arg(where, codePointText(text, at));
    return false;
}

} // namespace XmlFile
