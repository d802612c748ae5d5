#pragma once

#include <QStringList>

// The configurations that can be opened: the folders directly under PROJECTS.
namespace ConfigList {

// Load_Existing_Configuration: every folder directly in `projectsDir` that is neither hidden
// (on POSIX: its name starts with ".") nor a system entry, in alphabetical order ignoring case,
// so that the list reads the same on every platform.
QStringList Load_Existing_Configuration(const QString &projectsDir);

// Search_Open_Conf: the index of the first name equal to `snc` when ASCII letter case is
// ignored, or -1.
int Search_Open_Conf(const QStringList &names, const QString &snc);

} // namespace ConfigList
