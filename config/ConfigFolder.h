#pragma once

#include "settings/AppPaths.h"

#include <QString>

// A configuration named the way a user names one: the name of a configuration under PROJECTS when
// one of that name exists, else a path to a configuration folder. *paths gets `program` (the
// program's folders) with that folder as the project; false with the reason in *error when
// `config` is neither. Reads only the file system, so several threads may call it at once.
[[nodiscard]] bool resolveConfiguration(const AppPaths &program, const QString &config, AppPaths *paths,
                                        QString *error);
