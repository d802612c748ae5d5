#pragma once

namespace Cli {

// What talvencfg-cli ends with; update passes the updater's own code through once it has run (the
// updater's are 0 and 2 to 6), so that the codes of update's own outcomes are apart from them.
enum ExitCode : int {
    Done = 0,           // ping: the device was found
    Failed = 1,         // a check refused, a file could not be read or written, the device was not found
    Usage = 2,          // wrong use: unknown command, option or key; input that is not a telegram
    PingFailed = 3,     // update: the ping found no device
    StillRunning = 7,   // update: the updater is still running after the wait, its output going to a log
    ReceiverFailed = 8, // listen: the receiver could not be opened, did not answer or refused the mode
    ReceiverGone = 9,   // listen: the receiver went away while listening (what was heard is printed)
};

} // namespace Cli
