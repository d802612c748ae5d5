#pragma once

#include "wmbus/DataRecord.h"

#include <QList>

#include <optional>

// The records an installer looks at first, as indexes into the decoded records: among the
// current values (storage 0, tariff 0, subunit 0, instantaneous, no VIFE that changes the meaning
// such as "per hour" or "backward flow"), the first volume, energy or heat cost allocator units,
// then the meter's date and time (or date), then its error flags.
struct MainReadings {
    std::optional<qsizetype> reading;
    std::optional<qsizetype> dateTime;
    std::optional<qsizetype> errorFlags;

    // Those found, in the order above.
    [[nodiscard]] QList<qsizetype> indexes() const;
};

[[nodiscard]] MainReadings mainReadings(const QList<DataRecord> &records);
