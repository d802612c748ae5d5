#pragma once

#include "wmbus/DataRecord.h"
#include "wmbus/Telegram.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Compact frames (CI 0x79, 0x7B, 0x73) carry the data of their records without the DIF, DIFE, VIF
// and VIFE bytes, which the meter sent in an earlier full frame (CI 0x78, 0x7A, 0x72). Their data
// begins with the format signature, the link layer's CRC (wmbus/WmbusCrc) over those bytes of
// the full frame's records in order (fillers left out), then the CRC of the full frame's records,
// both low byte first; the records' data follows.

// The CIs of compact frames and of format frames (0x69, 0x6A, 0x6B: the layout alone).
[[nodiscard]] bool isCompactFrameCi(quint8 ci);
[[nodiscard]] bool isFormatFrameCi(quint8 ci);

// The layout of a full frame's records: each record's header bytes, and their signature.
struct RecordFormat {
    quint16 signature = 0;
    QList<QByteArray> headers; // DIF, DIFEs, VIF, VIFEs of each record, in order
};

// The layout of decoded records (those before a special function, which has no layout of its
// own); nothing for no records.
[[nodiscard]] std::optional<RecordFormat> recordFormat(const QList<DataRecord> &records);

// The compact frame's format signature: its first two data bytes.
[[nodiscard]] std::optional<quint16> compactSignature(QByteArrayView compactData);

// The records of a compact frame's data (from its signature on) in full, each record's header
// from `format` before its data, ready for decodeRecords(); bytes after the last record (fillers)
// are kept. Fails with the reason when the data ends inside a record.
[[nodiscard]] bool expandCompactFrame(QByteArrayView compactData, const RecordFormat &format,
                                      QByteArray *records, QString *error);

// The layouts of the full frames read so far (of one input: a file, a paste), to read the
// compact frames that follow them. The last layout learnt for a signature is used.
class RecordFormats {
public:
    void learn(const RecordFormat &format);
    [[nodiscard]] const RecordFormat *find(quint16 signature) const;
    [[nodiscard]] bool isEmpty() const { return m_formats.isEmpty(); }

private:
    QList<RecordFormat> m_formats;
};
