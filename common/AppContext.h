#pragma once

#include "common/AppPaths.h"
#include "common/ProgramSettings.h"
#include "common/LanguageTable.h"

// The state every window reads: the program's folders, its settings and the language table.
// One instance lives as long as the main window; dialogs get a reference to it.
struct AppContext {
    AppPaths paths;
    ProgramSettings settings;
    LanguageTable lang;

    // Start-up steps that need no window: folders, settings, language, remembered configuration.
    // Returns true when the remembered configuration became current.
    bool startUp(const QString &programDir);
};
