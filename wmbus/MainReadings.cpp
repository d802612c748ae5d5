// The pick of the main readings among the decoded records.
#include "wmbus/MainReadings.h"

namespace {

// A current value whose VIFEs only scale it (or name a record error) reads as its quantity says.
bool plainCurrentValue(const DataRecord &r) {
    if (!r.isCurrentValue())
        return false;
    for (const VifeCode code : r.vifes)
        if (code != VifeCode::CorrectionFactor && code != VifeCode::AdditiveOffset &&
            code != VifeCode::RecordError)
            return false;
    return true;
}

} // namespace

QList<qsizetype> MainReadings::indexes() const {
    QList<qsizetype> result;
    result.reserve(3); // one allocation, not one for each index appended
    for (const auto &index : {reading, dateTime, errorFlags})
        if (index)
            result.append(*index);
    return result;
}

MainReadings mainReadings(const QList<DataRecord> &records) {
    MainReadings main;
    std::optional<qsizetype> date;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const DataRecord &r = records.at(i);
        const Quantity q = r.quantity;
        // The quantity first: it rules out most records at the cost of one comparison.
        const bool wanted = q == Quantity::Volume || q == Quantity::Energy || q == Quantity::HcaUnits ||
                            q == Quantity::DateTime || q == Quantity::Date || q == Quantity::ErrorFlags;
        if (!wanted || !plainCurrentValue(r))
            continue;
        if (!main.reading && (q == Quantity::Volume || q == Quantity::Energy || q == Quantity::HcaUnits))
            main.reading = i;
        else if (!main.dateTime && q == Quantity::DateTime)
            main.dateTime = i;
        else if (!date && q == Quantity::Date)
            date = i;
        else if (!main.errorFlags && q == Quantity::ErrorFlags)
            main.errorFlags = i;
    }
    if (!main.dateTime)
        main.dateTime = date;
    return main;
}
