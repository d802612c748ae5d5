#pragma once

#include <QStringList>

#include <optional>

// The configurations that can be opened: the folders directly under PROJECTS.
namespace ConfigList {

// existingConfigurations: every folder directly in `projectsDir` that is neither hidden
// (on POSIX: its name starts with ".") nor a system entry, in alphabetical order ignoring case,
// so that the list reads the same on every platform.
[[nodiscard]] QStringList existingConfigurations(const QString &projectsDir);

// findConfiguration: the index of the first name equal to `snc` when ASCII letter case is
// ignored; nothing when no name is.
[[nodiscard]] std::optional<qsizetype> findConfiguration(const QStringList &names, const QString &snc);

} // namespace ConfigList
