#pragma once

#include <QString>

// The radio mode a configuration's ParGen.xml names ("S", "T", "N1", "N2", "C"), for the hint that
// a meter is heard in another one; empty when the file is missing or cannot be read. Apart from the
// receivers' headers, whose RadioMode is another type than comm's.
[[nodiscard]] QString configuredRadioMode(const QString &parGenPath);
