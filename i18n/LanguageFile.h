#pragma once

#include <QString>

class LanguageTable;
struct AppPaths;
struct ProgramSettings;

// The .lng files on disk: read through the bounded reader, then laid over a LanguageTable. Apart
// from the table itself, which the file readers and writers below use to word their refusals.
namespace LanguageFile {

// A language file is a few kilobytes; far larger is not one.
constexpr qint64 MaxFileSize = 1024 * 1024;

// The decoded text of a language file, read through BoundedFile::readFile() (a regular file of
// at most MaxFileSize bytes); false with the reason in *error.
[[nodiscard]] bool readText(const QString &path, QString *text, QString *error = nullptr);
// Overlays the entries the file sets. Returns false (table unchanged) when the file cannot be
// read, with the reason in *error.
[[nodiscard]] bool read(LanguageTable &table, const QString &path, QString *error = nullptr);
// Defaults, then the language named in settings.language; falls back to English and sets
// settings.language to "English" when that file is missing (or the name is not a plain name).
void load(LanguageTable &table, ProgramSettings &settings, const AppPaths &paths);

} // namespace LanguageFile
