#pragma once

#include "meters/TelegramCheck.h"

#include <QString>

namespace Cli {

// A heard meter's ids as the command line prints them: "KAM 0x2C2D, id 75175732, version 0x1B,
// device type 0x16 (cold water)".
[[nodiscard]] QString meterIdsText(const MeterIds &ids);

} // namespace Cli
