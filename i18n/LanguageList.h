#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class LanguageTable;

// One language slot of the Software Options page: the name shown and the picture to load
// (empty: no picture).
struct LanguageSlot {
    QString name;
    QString flagFile;
};

// What one page of the language list shows.
struct LanguagePage {
    int number = 1; // the page shown, from 1
    int pages = 0;  // (n + 5) / 6; 0 without any language file
    bool previousVisible = false;
    bool nextVisible = false;
    QList<LanguageSlot> shown; // at most SlotsPerPage, in slot order
};

// The languages offered in the Software Options dialog: the .lng files of the LANGUAGE folder,
// six to a page, each with its flag.
namespace LanguageList {

constexpr int SlotsPerPage = 6;

// languageFiles: the names (extension included) of the .lng files directly in the folder,
// sorted without regard to case. A file nobody may write (read-only) is not offered.
[[nodiscard]] QStringList languageFiles(const QString &languageDir);
// The same for several folders (the user's first, then the shipped one): every name once.
[[nodiscard]] QStringList languageFiles(const QStringList &languageDirs);

[[nodiscard]] int pageCount(int languages);
// languagePage for page `numPage` of `files`.
[[nodiscard]] LanguagePage languagePage(const QStringList &files, int numPage, const QString &languageDir);
[[nodiscard]] LanguagePage languagePage(const QStringList &files, int numPage,
                                        const QStringList &languageDirs);
// The page that Next or Previous leads to from `showPage`; the same page where there is none.
[[nodiscard]] int nextPage(int showPage, int pages);
[[nodiscard]] int previousPage(int showPage);

// The flag of a language: <name>.bmp, else DefaultFlag.bmp, else empty.
[[nodiscard]] QString flagFile(const QString &languageDir, const QString &language);
// The same over several folders: <name>.bmp from the first that has it, else DefaultFlag.bmp likewise.
[[nodiscard]] QString flagFile(const QStringList &languageDirs, const QString &language);
// The language named by a file name: the name without its last four characters.
[[nodiscard]] QString languageName(const QString &fileName);

[[nodiscard]] QString selectedText(const LanguageTable &lang, const QString &languageInUse);
[[nodiscard]] QString pageText(const LanguageTable &lang, int numPage, int pages);
// The confirmation asked before a change of language, also for the language in use.
[[nodiscard]] QString changeQuestion(const LanguageTable &lang, const QString &languageInUse,
                                     const QString &newLanguage);

} // namespace LanguageList
