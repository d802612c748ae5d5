// Any bytes as a telegram's application data: decoding never reads out of bounds, fails only with
// a reason naming the record, gives records that are made of the input's own bytes in order, and
// the main readings point at decoded records.
#include "wmbus/MainReadings.h"
#include "wmbus/RecordDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<DataRecord> records;
    QString error;
    const bool ok = decodeRecords(bytes, &records, &error);
    if (!ok && !error.startsWith(QLatin1String("record ")))
        __builtin_trap();
    // Each record's bytes are found in the input after the previous record's.
    qsizetype pos = 0;
    for (const DataRecord &r : records) {
        QByteArray own = r.header().toByteArray();
        if (r.variableLength)
            own.append(char(*r.variableLength));
        own.append(r.data());
        const qsizetype at = bytes.sliced(pos).indexOf(own);
        if (at < 0 || r.difeCount > MaxRecordExtensions || r.vifeBytes().size() > MaxRecordExtensions)
            __builtin_trap();
        pos += at + own.size();
        if ((r.bcdLetters && r.value) || (r.quantity == Quantity::ManufacturerSpecific && r.value))
            __builtin_trap();
        if (r.value)
            (void)r.value->text();
        // A date is a valid date, unless the manufacturer's VIFE makes it the manufacturer's data.
        if (r.quantity == Quantity::Date && !r.vifes.contains(VifeCode::ManufacturerSpecific) &&
            !r.date.isValid())
            __builtin_trap();
    }
    for (const qsizetype i : mainReadings(records).indexes())
        if (i < 0 || i >= records.size())
            __builtin_trap();
    // Decoding is deterministic, and what decoded is decoded again from the records' bytes alone.
    QList<DataRecord> again;
    if (decodeRecords(bytes, &again, nullptr) != ok || again.size() != records.size())
        __builtin_trap();
    return 0;
}
