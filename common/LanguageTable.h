#pragma once

#include "common/TextId.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppPaths;
struct ProgramSettings;

// What one line of a language file does.
struct LanguageLine {
    enum Kind {
        Entry,           // sets `index` to `value`
        NotEntryLine,    // does not begin with "STR" (blank lines, headings, remarks)
        NoEquals,        // begins with "STR" but has no "="
        BadIndex,        // the index is not a number
        IndexOutOfRange, // the index is below 0 or not below the table's size
        EmptyValue,      // nothing after "="
        CommentOnly,     // only a "/#/" comment after "="
        TooLong,         // the value is longer than LanguageTable::MaxEntryLength
    };
    Kind kind = NotEntryLine;
    int index = -1;
    QString value;
    bool noBlankBeforeEquals = false; // written as STR12=text
};

// Every text a window shows, by TextId; English built in, replaceable entry by entry by a .lng file.
class LanguageTable {
public:
    static constexpr int DefaultCount = TextCount;
    // A language file is a few kilobytes; far larger is not one.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // No text of a window comes near it; a longer one would widen the window past every screen.
    static constexpr int MaxEntryLength = 1024;
    [[nodiscard]] static const QStringList &defaults();
    // A table of the built-in English texts, for the command-line tool and for texts made before
    // any language is chosen.
    [[nodiscard]] static const LanguageTable &english();

    // Clears the table and appends the built-in texts.
    void loadDefaults();
    // The decoded text of a language file, read through BoundedFile::readFile() (a regular file of
    // at most MaxFileSize bytes); false with the reason in *error.
    [[nodiscard]] static bool readFileText(const QString &path, QString *text, QString *error = nullptr);
    // Overlays the entries the file sets. Returns false (table unchanged) when the file cannot be
    // read, with the reason in *error.
    [[nodiscard]] bool readLanguageFile(const QString &path, QString *error = nullptr);
    // Overlays the entries that decoded file text sets.
    void applyText(const QString &text);
    // Defaults, then the language named in settings.language; falls back to English and sets
    // settings.language to "English" when that file is missing (or the name is not a plain name).
    void loadLanguage(ProgramSettings &settings, const AppPaths &paths);

    [[nodiscard]] QString text(TextId id) const { return m_entries.value(int(id)); }
    [[nodiscard]] QString operator[](TextId id) const { return text(id); }
    [[nodiscard]] int size() const { return int(m_entries.size()); }
    [[nodiscard]] const QStringList &entries() const { return m_entries; }

    // File-level helpers, shared with the checker of the command-line tool.
    [[nodiscard]] static QString decode(const QByteArray &bytes);
    [[nodiscard]] static QStringList splitLines(const QString &text);
    [[nodiscard]] static LanguageLine parseLine(QStringView line, int size = DefaultCount);
    [[nodiscard]] static QString describe(const LanguageLine &line);

private:
    QStringList m_entries;
    int m_size = 0;
};
