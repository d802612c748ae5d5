#include "cli/CliCommand.h"

namespace Cli {

int runImage(const QStringList &) { return fail(QStringLiteral("image: not available yet"), 2); }
int runCheck(const QStringList &) { return fail(QStringLiteral("check: not available yet"), 2); }

} // namespace Cli
