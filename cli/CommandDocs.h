#pragma once

#include <QString>

// The texts made from the command table: what --help prints, the manual page and the bash
// completion that are shipped (--help-man and --help-bash-completion print the last two).
namespace Cli {

[[nodiscard]] QString usageText();
[[nodiscard]] QString manPage();
[[nodiscard]] QString bashCompletion();

} // namespace Cli
