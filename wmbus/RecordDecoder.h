#pragma once

#include "wmbus/DataRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// The data records of the application layer (EN 13757-3), in the clear (after decryption: see
// wmbus/Payload.h). Idle fillers (0x2F) before, between and after records are skipped.
//
// Bounded and total: any bytes give the records decoded and, where decoding had to stop, false
// with the reason ("record 7: data field of 6 bytes, 2 left"); *records then holds the records
// before that one. Nothing is read past the data and nothing is guessed: a code not known is kept
// raw (Quantity::Unknown, VifeCode::Unknown), a manufacturer-specific VIF has no value, BCD with
// letters has its digits and no value, and a date that is no date (month 13) stops with its reason.
// Records are counted from 1, fillers not counted. *records is cleared first.
[[nodiscard]] bool decodeRecords(QByteArrayView data, QList<DataRecord> *records, QString *error);

// The most DIFEs (and VIFEs) one record may carry.
constexpr int MaxRecordExtensions = 10;
