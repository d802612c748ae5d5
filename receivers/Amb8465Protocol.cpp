#include "receivers/Amb8465Protocol.h"

namespace Amb8465 {

quint8 checksum(QByteArrayView bytes) {
    quint8 value = 0;
    for (const char byte : bytes)
        value ^= quint8(byte);
    return value;
}

QByteArray encode(quint8 command, QByteArrayView payload) {
    QByteArray frame;
    frame.append(char(StartByte));
    frame.append(char(command));
    payload = payload.first(qMin<qsizetype>(payload.size(), 255));
    frame.append(char(quint8(payload.size())));
    frame.append(payload);
    frame.append(char(checksum(frame)));
    return frame;
}

int rssiDbm(quint8 raw) {
    return qint8(raw) / 2 - 74;
}

std::optional<quint8> modeCode(RadioMode mode) {
    switch (mode) {
    case RadioMode::S1:
        return ModeS1;
    case RadioMode::T1:
        return ModeT1;
    case RadioMode::C1:
        return ModeC1;
    case RadioMode::C1T1:
        return ModeC1T1;
    case RadioMode::Unknown:
        break;
    }
    return std::nullopt;
}

RadioMode radioModeOf(quint8 code) {
    switch (code) {
    case ModeS1:
        return RadioMode::S1;
    case ModeT1:
        return RadioMode::T1;
    case ModeC1:
        return RadioMode::C1;
    case ModeC1T1:
        return RadioMode::C1T1;
    default:
        return RadioMode::Unknown;
    }
}

} // namespace Amb8465
