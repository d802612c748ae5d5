#pragma once

#include <QStringList>

namespace Cli {

// Runs the command whose first word is `word`. `args` holds the program name ("talvencfg-cli WORD",
// as the command's --help shows it) and the arguments after the word. Returns the exit code.
int runCommand(const QString &word, const QStringList &args);

} // namespace Cli
