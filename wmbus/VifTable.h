#pragma once
// The VIF tables and the combinable VIFEs, as the record decoder reads them (wmbus/ only).

#include "wmbus/DataRecord.h"

struct VifMeaning {
    Quantity quantity = Quantity::Unknown;
    Unit unit = Unit::None;
    int exponent = 0; // the power of ten the data is scaled by, in `unit`
};

// The VIF's code (without the extension bit) in the primary table, the 0xFB and the 0xFD table.
[[nodiscard]] VifMeaning primaryVif(quint8 code);
[[nodiscard]] VifMeaning extensionFbVif(quint8 code);
[[nodiscard]] VifMeaning extensionFdVif(quint8 code);

// A combinable VIFE's code (without the extension bit). *exponent gains a correction factor's
// power of ten; *offsetExponent is set for an additive offset.
[[nodiscard]] VifeCode combinableVife(quint8 code, int *exponent, std::optional<int> *offsetExponent);
[[nodiscard]] RecordError recordErrorOf(quint8 code);
