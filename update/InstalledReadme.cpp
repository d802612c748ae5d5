#include "update/InstalledReadme.h"

#include "settings/AppPaths.h"

#include <QDir>
#include <QFileInfo>

QString installedReadmeFile(const QString &programDir) {
#ifdef Q_OS_LINUX
    if (!QFileInfo(AppPaths::join(programDir, AppPaths::InstalledMarkerName)).isFile())
        return {};
    // The program folder lies one or two levels under the prefix.
    QDir prefix(programDir);
    for (int level = 0; level < 2 && prefix.cdUp(); ++level) {
        const QString readme = prefix.absoluteFilePath(QStringLiteral("share/doc/talvencfg/README.md"));
        if (QFileInfo(readme).isFile())
            return QDir::cleanPath(readme);
    }
#else
    Q_UNUSED(programDir);
#endif
    return {};
}
