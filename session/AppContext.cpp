#include "session/AppContext.h"

#include "files/FolderAccess.h"
#include "i18n/LanguageFile.h"
#include "i18n/SystemLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

QStringList AppContext::systemUiLanguages() {
    return QLocale::system().uiLanguages();
}

bool AppContext::startUp(const QString &programDir, const QString &dataDirOverride,
                         const QStringList &uiLanguages) {
    paths = AppPaths::locate(programDir, dataDirOverride);
    paths.createStandardFolders();
    // Found now, said once by the window, rather than as a puzzling refusal at the first save.
    QString unreadable;
    const QFileInfo oxlen(paths.oxlenFile());
    const bool firstStart = !oxlen.exists() && !oxlen.isSymLink();
    settings = ProgramSettings::read(paths.oxlenFile(), &unreadable);
    if (firstStart) {
        settings.language = systemLanguage(uiLanguages, [this](const QString &name) {
            return QFileInfo(paths.languageFile(name)).isFile();
        });
        languageFromSystem = settings.language != ProgramSettings::DefaultLanguage;
    }
    LanguageFile::load(lang, settings, paths);
    if (!unreadable.isEmpty()) {
        // Read again for the reason in the table's language, now that it is loaded.
        QString again;
        (void)ProgramSettings::read(paths.oxlenFile(), &again, lang);
        settingsProblem = lang[TextId::SettingsUnreadable].arg(QDir::toNativeSeparators(paths.oxlenFile()),
                                                               again.isEmpty() ? unreadable : again);
    }
    writeProblem = FolderAccess::firstProblem(lang, {paths.dataDir, paths.projectsDir});
    // A remembered name that is not one plain folder name never becomes current; it is kept as it is.
    const bool usable = !settings.projectName.isEmpty() && isPlainName(settings.projectName) &&
                        QFileInfo(AppPaths::join(paths.projectsDir, settings.projectName)).isDir();
    paths.setProject(usable ? settings.projectName : QString());
    return usable;
}
