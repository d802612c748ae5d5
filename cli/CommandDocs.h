#pragma once

#include <QString>

// The texts made from the command table: what --help prints, the manual page and the bash
// completion that are shipped (--help-man and --help-bash-completion print the last two).
namespace Cli {

[[nodiscard]] QString usageText();
// What 'talvencfg-cli WORD --help' prints: the usage line naming the command, the group's text, its
// options (every name of each) and its arguments.
[[nodiscard]] QString commandHelp(const QString &word);
[[nodiscard]] QString manPage();
[[nodiscard]] QString bashCompletion();

} // namespace Cli
