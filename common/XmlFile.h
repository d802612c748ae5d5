#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringView>
#include <functional>

// Loading and saving of the program's XML files (settings and configuration).
namespace XmlFile {

// Parses the file. On failure returns false and puts a message for the user into *error
// (the parser's words with line and column, or the system's reason the file could not be read).
[[nodiscard]] bool load(const QString &path, QDomDocument &doc, QString *error);

// The largest settings or configuration file the program reads: far above any real one (a full
// access list is about 10 KB), and small enough that a wrong file or a device is refused at once.
constexpr qint64 MaxFileSize = 1024 * 1024;
// Reads the whole file into *bytes, refusing one larger than MaxFileSize before reading it all.
[[nodiscard]] bool readBounded(const QString &path, QByteArray *bytes, QString *error);
[[nodiscard]] bool parse(const QByteArray &bytes, QDomDocument &doc, QString *error);
// Fails, naming the byte with its line and column, when a file the parser reads as UTF-8 holds bytes
// that are not UTF-8 (the parser would only say that the document ends early).
[[nodiscard]] bool checkEncoding(const QByteArray &bytes, QString *error);

// Reads a file whose values are the texts of the root's child elements, the root being the
// document's first node whatever its kind: calls take(i, text) for the first child element named
// names[i] whose text childText() would give. Nothing is taken from a file that is not
// well-formed: false with the parser's message (as parse() gives it) in *error.
[[nodiscard]] bool readChildTexts(const QByteArray &bytes, const QLatin1StringView *names, int count,
                                  const std::function<void(int, QStringView)> &take, QString *error);

// The document's first node, whatever its kind: the files' readers take it as the root.
[[nodiscard]] QDomNode firstNode(const QDomDocument &doc);

// The whole text of the first child element of `parent` named exactly `name`: its character data,
// CDATA sections and references joined, comments and processing instructions skipped. False when
// the element is missing or holds an element.
[[nodiscard]] bool childText(const QDomNode &parent, const QString &name, QString *text);

// The position of the first character XML 1.0 cannot carry (a lone half of a surrogate pair, a
// control character other than tab, line feed and carriage return, U+FFFE or U+FFFF), or -1.
[[nodiscard]] qsizetype firstUnwritable(QStringView text);
// The character at `at` as "U+XXXX" (a whole pair gives its code point).
[[nodiscard]] QString codePointText(QStringView text, qsizetype at);
// Fails with "<where> holds the character U+XXXX, which the file cannot store" when `text` holds a
// character XML cannot carry; `where` names the row and column or the field.
[[nodiscard]] bool checkWritable(QStringView text, const QString &where, QString *error);

// Serialises without an XML declaration and without indentation, UTF-8.
[[nodiscard]] QByteArray toBytes(const QDomDocument &doc);

} // namespace XmlFile
