#pragma once

#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

// Loading and saving of the program's XML files (settings and configuration).
namespace XmlFile {

// The largest settings or configuration file the program reads: far above any real one (a full
// access list is about 10 KB), and small enough that a wrong file or a device is refused at once.
constexpr qint64 MaxFileSize = 1024 * 1024;
// Reads the whole file into *bytes through BoundedFile::readFile(), refusing one larger than
// MaxFileSize before reading it, and anything that is not a regular file.
[[nodiscard]] bool readBounded(const QString &path, QByteArray *bytes, QString *error,
                               const LanguageTable &texts = LanguageTable::english());
// The one rule for a file that may rightly be missing (the settings and the access list of a
// configuration never saved): it is absent only when no directory entry of that name exists. A name
// that exists but cannot be read as a regular file (a dangling or looping symbolic link, a folder,
// no permission) is no absent file: it fails, with the reason in *error (not naming the file). An
// absent file sets *absent, leaves *bytes empty and returns true.
[[nodiscard]] bool readPresent(const QString &path, QByteArray *bytes, bool *absent, QString *error,
                               const LanguageTable &texts = LanguageTable::english());
// readPresent() with a refusal that names the file: "<path>: <reason>".
[[nodiscard]] bool readPresentNamed(const QString &path, QByteArray *bytes, bool *absent, QString *error,
                                    const LanguageTable &texts = LanguageTable::english());
// True when no directory entry of that name exists (a dangling link is one), as readPresent() decides.
[[nodiscard]] bool isAbsent(const QString &path);
// "<path>: <reason>", the path in the system's spelling: how a reader's refusal names its file.
[[nodiscard]] QString namedError(const QString &path, const QString &reason,
                                 const LanguageTable &texts = LanguageTable::english());
// Fails when `written`, the bytes a writer is about to save, would make a file larger than
// readBounded() reads back: no writer writes a file its own reader refuses.
[[nodiscard]] bool checkFileSize(const QByteArray &written, QString *error,
                                 const LanguageTable &texts = LanguageTable::english());
// Fails, naming the byte with its line and column, when a file the parser reads as UTF-8 holds bytes
// that are not UTF-8 (the parser would only say that the document ends early).
[[nodiscard]] bool checkEncoding(const QByteArray &bytes, QString *error);

// Reads a file whose values are the texts of the root's child elements, the root being the
// document's first node whatever its kind: calls take(i, text) for the first child element named
// names[i] whose whole text it is: character data, CDATA sections and references joined, comments and
// processing instructions skipped, none when the element holds an element. Nothing is taken from a file that
// is not well-formed: false with the parser's message (with line and column) in *error.
[[nodiscard]] bool readChildTexts(const QByteArray &bytes, const QLatin1StringView *names, int count,
                                  const std::function<void(int, QStringView)> &take, QString *error);

// The position of the first character XML 1.0 cannot carry (a lone half of a surrogate pair, a
// control character other than tab, line feed and carriage return, U+FFFE or U+FFFF), or -1.
[[nodiscard]] qsizetype firstUnwritable(QStringView text);
// The character at `at` as "U+XXXX" (a whole pair gives its code point).
[[nodiscard]] QString codePointText(QStringView text, qsizetype at);
// Fails with "<where> holds the character U+XXXX, which the file cannot store" when `text` holds a
// character XML cannot carry; `where` names the row and column or the field.
[[nodiscard]] bool checkWritable(QStringView text, const QString &where, QString *error,
                                 const LanguageTable &texts = LanguageTable::english());

} // namespace XmlFile
