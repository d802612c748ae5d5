#include "common/AppContext.h"

#include <QFileInfo>

bool AppContext::startUp(const QString &programDir) {
    paths = AppPaths::fromProgramDir(programDir);
    paths.createStandardFolders();
    settings = ProgramSettings::read(paths.oxlenFile());
    lang.Load_Language(settings, paths);
    // A remembered name that is not one plain folder name never becomes current; it is kept as it is.
    const bool usable = !settings.projectname.isEmpty() && isPlainName(settings.projectname) &&
                        QFileInfo(AppPaths::join(paths.Projects_Dir, settings.projectname)).isDir();
    paths.setProject(usable ? settings.projectname : QString());
    return usable;
}
