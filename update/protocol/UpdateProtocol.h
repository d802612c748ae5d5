#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The UDP exchange between the updater and the device (docs/update-protocol.md): every request
// gets one reply with the same session and sequence number; the updater repeats a request whose
// reply does not come in time, and the device answers a repeated request without doing it twice.
namespace UpdateProtocol {

constexpr quint8 Version = 1;
constexpr int HeaderSize = 26;
constexpr int TrailerSize = 4; // CRC-32 of everything before it
constexpr int BlockSize = 512;
constexpr int MaxDatagram = HeaderSize + BlockSize + TrailerSize;
constexpr quint32 MaxFirmwareSize = 4u * 1024 * 1024;

enum class Type : quint8 {
    Hello = 1, // is a device there? The reply's payload names it.
    Begin = 2, // a new content for `target`: value = its size in bytes
    Data = 3,  // block `value` of the content being written
    End = 4,   // all blocks sent: value = CRC-32 of the content; the device checks and keeps it
    Info = 5,  // the stored content: reply value = its size, extra = its CRC-32
    Read = 6,  // block `value` of the stored content
};
constexpr quint8 ReplyFlag = 0x80;

enum class Target : quint8 { None = 0, Firmware = 1, Configuration = 2 };

enum class Status : quint8 {
    Ok = 0,
    BadRequest = 1, // unknown type or target, malformed fields
    NoTransfer = 2, // Data or End without a Begin of this session and target
    OutOfRange = 3, // block number or size beyond the content
    Incomplete = 4, // End before every block arrived, or its CRC-32 disagrees
    StorageFailed = 5,
    NothingStored = 6, // Info or Read before any content was kept
    ImageRefused = 7,  // a configuration that is not a valid bank.bin
    Busy = 8,          // Begin while another sender's transfer is under way
};

struct Message {
    Type type = Type::Hello;
    bool reply = false;
    Target target = Target::None;
    Status status = Status::Ok;
    quint32 session = 0;
    quint32 sequence = 0;
    quint32 value = 0;
    quint32 extra = 0;
    QByteArray payload = {}; // at most BlockSize bytes

    [[nodiscard]] QByteArray encode() const;
    // Nothing for a datagram that is not a whole, intact message of this protocol.
    [[nodiscard]] static std::optional<Message> decode(const QByteArray &datagram);

    // The reply to this request, with everything but the status, value, extra and payload copied.
    [[nodiscard]] Message replyWith(Status status) const;
};

[[nodiscard]] quint32 crc32(const QByteArray &bytes);
[[nodiscard]] QString statusText(Status status);
[[nodiscard]] QString targetName(Target target);
[[nodiscard]] int blockCount(qsizetype size);
// A device's text (UTF-8) fit for a terminal: control characters, and bytes that are no UTF-8,
// are written as \xNN or \uNNNN (a backslash as \\), so the device cannot send escape sequences.
[[nodiscard]] QString printableText(const QByteArray &bytes);

} // namespace UpdateProtocol
