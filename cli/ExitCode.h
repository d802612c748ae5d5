#pragma once

namespace Cli {

// What talvencfg-cli ends with; update passes the updater's own code through once it has run.
enum ExitCode : int {
    Done = 0,       // ping: the device was found
    Failed = 1,     // a check refused, a file could not be read or written, the device was not found
    Usage = 2,      // wrong use: unknown command, option or key; input that is not a telegram
    PingFailed = 3, // update: the ping found no device
    TimeLimit = 4,  // update: the updater did not end within the time limit
};

} // namespace Cli
