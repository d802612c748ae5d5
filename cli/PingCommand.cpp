// talvencfg-cli ping ADDRESS: the Update Device dialog's connection test, without a window.
#include "cli/CliCommand.h"

#include "ping/DevicePing.h"

namespace Cli {

int ping(const Invocation &invocation) {
    QString message;
    const PingOutcome outcome = pingDevice(invocation.arguments.constFirst(), &message);
    out() << message << '\n';
    switch (outcome) {
    case PingOutcome::Found:
        return ExitCode::Done;
    case PingOutcome::NotFound:
        return ExitCode::Failed;
    case PingOutcome::Failed:
    case PingOutcome::NotAllowed: // the address or the system refused
        break;
    }
    return ExitCode::Usage;
}

} // namespace Cli
