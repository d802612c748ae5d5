#include "config/ConfigFolder.h"
#include "base/Error.h"

#include <QDir>
#include <QFileInfo>

bool resolveConfiguration(const AppPaths &program, const QString &config, AppPaths *paths, QString *error) {
    *paths = program;
    if (isPlainName(config) && QFileInfo(AppPaths::join(paths->projectsDir, config)).isDir()) {
        paths->setProject(config);
        return true;
    }
    if (!QFileInfo(config).isDir())
        return failWith(error, QStringLiteral("%1 is neither a configuration in %2 nor a folder")
                                   .arg(config, paths->projectsDir));
    paths->projectDir = QDir::toNativeSeparators(QDir::cleanPath(QDir(config).absolutePath()));
    return true;
}
