#include "i18n/LanguageFile.h"

#include "files/BoundedFile.h"
#include "settings/AppPaths.h"
#include "settings/ProgramSettings.h"
#include "texts/LanguageTable.h"

#include <QFileInfo>

namespace LanguageFile {

bool readText(const QString &path, QString *text, QString *error) {
    QByteArray bytes;
    if (!BoundedFile::readFile(path, MaxFileSize, &bytes, error))
        return false;
    *text = LanguageTable::decode(bytes);
    return true;
}

bool read(LanguageTable &table, const QString &path, QString *error) {
    QString text;
    if (!readText(path, &text, error))
        return false;
    table.applyText(text);
    return true;
}

void load(LanguageTable &table, ProgramSettings &settings, const AppPaths &paths) {
    table.loadDefaults();
    if (isPlainName(settings.language)) {
        const QString file = paths.languageFile(settings.language);
        if (QFileInfo(file).isFile()) {
            // A file that cannot be read leaves the built-in texts.
            static_cast<void>(read(table, file));
            return;
        }
    }
    settings.language = ProgramSettings::DefaultLanguage;
    const QString english = paths.languageFile(settings.language);
    if (QFileInfo(english).isFile())
        static_cast<void>(read(table, english));
}

} // namespace LanguageFile
