#pragma once

#include <QString>

#include <cerrno>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace TestUtil {

// The system's own words for a path that runs through a file as if it were a folder.
inline QString notAFolder() {
#if defined(Q_OS_WIN)
    return qt_error_string(ERROR_PATH_NOT_FOUND);
#else
    return qt_error_string(ENOTDIR);
#endif
}

} // namespace TestUtil
