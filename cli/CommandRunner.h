#pragma once

#include "settings/AppPaths.h"

#include <QStringList>

namespace Cli {

// Runs the command whose first word is `word`. `args` holds the program name ("talvencfg-cli WORD",
// as the command's --help shows it) and the arguments after the word; `paths` the folders the
// commands work in, without a configuration. Returns the exit code.
int runCommand(const QString &word, const QStringList &args, const AppPaths &paths);

} // namespace Cli
