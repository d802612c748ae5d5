#pragma once

#include "settings/AppPaths.h"
#include "settings/ProgramSettings.h"
#include "texts/LanguageTable.h"

// The state every window reads: the program's folders, its settings and the language table.
// One instance lives as long as the main window; dialogs get a reference to it.
struct AppContext {
    AppPaths paths;
    ProgramSettings settings;
    LanguageTable lang;
    // Which data folder cannot be written and why (FolderAccess::message); empty when all can.
    QString writeProblem;
    // Why Oxlen.xml, which is there, could not be read and the defaults apply (the whole message, in
    // the table's language); empty when it was read or is absent.
    QString settingsProblem;
    // A first start (no Oxlen.xml yet) took the language the system asks for, which is not the
    // default: the window remembers it at once, as if it had been chosen.
    bool languageFromSystem = false;

    // Start-up steps that need no window: folders (AppPaths::locate), settings, language (on a first
    // start the shipped one that `uiLanguages` asks for: the system's, QLocale::uiLanguages()),
    // remembered configuration. Returns true when the remembered configuration became current.
    bool startUp(const QString &programDir, const QString &dataDirOverride = {},
                 const QStringList &uiLanguages = systemUiLanguages());
    [[nodiscard]] static QStringList systemUiLanguages();
};
