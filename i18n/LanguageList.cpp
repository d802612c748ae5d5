#include "i18n/LanguageList.h"

#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace LanguageList {

namespace {

bool isReadOnly(const QFileInfo &info) {
#ifdef Q_OS_WIN
    return !info.isWritable();
#else
    // Read-only means nobody may write it, not merely that this user may not.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return (info.permissions() & anyWrite) == 0;
#endif
}

} // namespace

QStringList languageFiles(const QString &languageDir) {
    QDir dir(languageDir);
    // Case-sensitive where file names are: the language is later loaded as <name>.lng.
#ifdef Q_OS_WIN
    const QDir::Filters caseFilter = {};
#else
    const QDir::Filters caseFilter = QDir::CaseSensitive;
#endif
    const QFileInfoList infos =
        dir.entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | caseFilter, QDir::Name);
    QStringList names;
    for (const QFileInfo &info : infos) {
        if (!isReadOnly(info))
            names.append(info.fileName());
    }
    // Already in byte order, so names equal but for case keep a fixed order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QStringList languageFiles(const QStringList &languageDirs) {
    QStringList names;
    for (const QString &dir : languageDirs) {
        for (const QString &name : languageFiles(dir)) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

int pageCount(int languages) {
    return (languages + SlotsPerPage - 1) / SlotsPerPage;
}

QString languageName(const QString &fileName) {
    return fileName.chopped(std::min<qsizetype>(4, fileName.size()));
}

QString flagFile(const QString &languageDir, const QString &language) {
    return flagFile(QStringList{languageDir}, language);
}

QString flagFile(const QStringList &languageDirs, const QString &language) {
    for (const QString &name : {language + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        for (const QString &dir : languageDirs) {
            const QString file = AppPaths::join(dir, name);
            if (QFileInfo(file).isFile())
                return file;
        }
    }
    return {};
}

LanguagePage languagePage(const QStringList &files, int numPage, const QString &languageDir) {
    return languagePage(files, numPage, QStringList{languageDir});
}

LanguagePage languagePage(const QStringList &files, int numPage, const QStringList &languageDirs) {
    LanguagePage page;
    const int n = int(files.size());
    page.number = numPage;
    page.pages = pageCount(n);
    page.previousVisible = numPage != 1;
    page.nextVisible = numPage != page.pages;
    const int first = (numPage - 1) * SlotsPerPage;
    const int k = std::clamp(n - first, 0, SlotsPerPage);
    for (int i = 0; i < k; ++i) {
        const QString name = languageName(files.at(first + i));
        page.shown.append({name, flagFile(languageDirs, name)});
    }
    return page;
}

int nextPage(int showPage, int pages) {
    return pages >= showPage + 1 ? showPage + 1 : showPage;
}

int previousPage(int showPage) {
    return showPage >= 2 ? showPage - 1 : showPage;
}

QString selectedText(const LanguageTable &lang, const QString &languageInUse) {
    return lang[TextId::OptionsSelectedLanguage] + languageInUse;
}

QString pageText(const LanguageTable &lang, int numPage, int pages) {
    return lang[TextId::OptionsPage] + QString::number(numPage) + lang[TextId::OptionsPageOf] +
           QString::number(pages);
}

QString changeQuestion(const LanguageTable &lang, const QString &languageInUse, const QString &newLanguage) {
    return lang[TextId::OptionsChangeLanguageFrom] + languageInUse + lang[TextId::OptionsChangeLanguageTo] +
           newLanguage + lang[TextId::OptionsChangeLanguageEnd];
}

} // namespace LanguageList
