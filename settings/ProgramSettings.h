#pragma once

#include "texts/LanguageTable.h"

#include <QList>
#include <QSize>
#include <QString>

#include <algorithm>

// The program's memory between runs, kept in Oxlen.xml in the data folder (AppPaths::oxlenFile()).
struct ProgramSettings {
    // The language of a first run, and the one used when the chosen language's file is missing.
    static inline const QString DefaultLanguage = QStringLiteral("English");

    QString projectName;
    QString deviceAddress = QStringLiteral("192.168.2.205");
    QString language = DefaultLanguage;
    bool internetEnabled = false;
    bool updateCheckEnabled = false;
    // wM-Bus Access as the user left it: its size (invalid when none is remembered) and the widths
    // of its grid's columns (empty when none are).
    QSize accessWindowSize;
    QList<int> accessColumnWidths;

    // The update timer runs only while both flags are set.
    [[nodiscard]] bool updateTimerWanted() const { return internetEnabled && updateCheckEnabled; }

    // Reads the file; a missing or malformed file gives every default, a missing or unusable value
    // its own default. *problem (when given) gets why a file that is there gave every default (it
    // cannot be read, a dangling link too, or it is not well-formed), without naming the file; it is
    // empty when the file was read or is absent (no directory entry, XmlFile::readPresent()).
    [[nodiscard]] static ProgramSettings read(const QString &path, QString *problem = nullptr,
                                              const LanguageTable &texts = LanguageTable::english());
    [[nodiscard]] static ProgramSettings fromXml(const QByteArray &bytes);
    // The same, with the parser's message in *error for bytes that are not well-formed.
    [[nodiscard]] static ProgramSettings fromXml(const QByteArray &bytes, QString *error);

    [[nodiscard]] QByteArray toXml() const;
    // The file's bytes, refused (false, reason in *error) when a text holds a character XML cannot
    // carry or the bytes would not read back as these values.
    [[nodiscard]] bool toCheckedXml(QByteArray *bytes, QString *error,
                                    const LanguageTable &texts = LanguageTable::english()) const;
    // Writes the file atomically; false with the reason in *error, and nothing written, otherwise.
    [[nodiscard]] bool save(const QString &path, QString *error,
                            const LanguageTable &texts = LanguageTable::english()) const;

    // Field by field; the widths compared by their values, as QList's own comparison hands an
    // empty list without storage to memcmp() (undefined, though of no bytes).
    bool operator==(const ProgramSettings &other) const {
        return projectName == other.projectName && deviceAddress == other.deviceAddress &&
               language == other.language && internetEnabled == other.internetEnabled &&
               updateCheckEnabled == other.updateCheckEnabled && accessWindowSize == other.accessWindowSize &&
               std::equal(accessColumnWidths.cbegin(), accessColumnWidths.cend(), other.accessColumnWidths.cbegin(),
                          other.accessColumnWidths.cend());
    }
};
