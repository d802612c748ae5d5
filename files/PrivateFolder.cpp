#include "files/PrivateFolder.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace {
constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

namespace PrivateFolder {

bool make(const QString &path) {
    return QDir().mkdir(path, OwnerOnly);
}

bool makePath(const QString &path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // The missing folders from the top down; a folder made meanwhile by another program is fine.
    QStringList missing;
    for (QString folder = absolute; !QFileInfo::exists(folder); folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        if (QFileInfo(folder).path() == folder)
            break;
    }
    for (const QString &folder : std::as_const(missing))
        (void)make(folder);
    return QFileInfo(absolute).isDir();
}

} // namespace PrivateFolder
