#pragma once

#include <QFile>
#include <QString>

namespace TestUtil {

// The process id a running-copy lock file names (its first line); 0 when there is none.
inline qint64 lockHolder(const QString &lockFile) {
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

} // namespace TestUtil
