#include "common/AppContext.h"

#include <QFileInfo>

bool AppContext::startUp(const QString &programDir) {
    paths = AppPaths::fromProgramDir(programDir);
    paths.createStandardFolders();
    settings = ProgramSettings::read(paths.oxlenFile());
    lang.loadLanguage(settings, paths);
    // A remembered name that is not one plain folder name never becomes current; it is kept as it is.
    const bool usable = !settings.projectName.isEmpty() && isPlainName(settings.projectName) &&
                        QFileInfo(AppPaths::join(paths.projectsDir, settings.projectName)).isDir();
    paths.setProject(usable ? settings.projectName : QString());
    return usable;
}
