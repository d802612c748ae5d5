#pragma once

#include "texts/TextId.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// Every text a window shows, by TextId; English built in, replaceable entry by entry by a .lng file
// (read by i18n/LanguageFile, above the file readers that word their refusals from this table).
class LanguageTable {
public:
    static constexpr int DefaultCount = TextCount;
    // No text of a window comes near it; a longer one would widen the window past every screen.
    static constexpr int MaxEntryLength = 1024;
    [[nodiscard]] static const QStringList &defaults();
    // A table of the built-in English texts, for the command-line tool and for texts made before
    // any language is chosen.
    [[nodiscard]] static const LanguageTable &english();

    // Clears the table and appends the built-in texts. They are made from their UTF-8 only when a
    // text is first asked for (a command that fails nowhere never asks).
    void loadDefaults();
    // Overlays the entries that decoded file text sets.
    void applyText(const QString &text);

    [[nodiscard]] QString text(TextId id) const { return entries().value(int(id)); }
    [[nodiscard]] QString operator[](TextId id) const { return text(id); }
    [[nodiscard]] int size() const { return int(entries().size()); }
    [[nodiscard]] const QStringList &entries() const { return m_builtIn ? defaults() : m_entries; }

    // File-level helpers, shared with the checker of the command-line tool.
    [[nodiscard]] static QString decode(const QByteArray &bytes);
    [[nodiscard]] static QStringList splitLines(const QString &text);
    [[nodiscard]] static LanguageLine parseLine(QStringView line, int size = DefaultCount);
    [[nodiscard]] static QString describe(const LanguageLine &line);

private:
    QStringList m_entries;
    int m_size = 0;
    bool m_builtIn = false; // the entries are defaults(), not yet copied into m_entries
};
