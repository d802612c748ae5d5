#include "receivers/Im871aProtocol.h"

namespace Im871a {

quint16 crc(QByteArrayView bytes) {
    quint16 value = 0xFFFF;
    for (const char byte : bytes) {
        value ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? quint16((value >> 1) ^ 0x8408) : quint16(value >> 1);
    }
    return value ^ 0xFFFF;
}

QByteArray encode(const Message &message, bool withCrc) {
    quint8 control = 0;
    if (message.timeStamp)
        control |= ControlTimeStamp;
    if (message.rssi)
        control |= ControlRssi;
    if (withCrc)
        control |= ControlCrc;
    QByteArray frame;
    frame.append(char(StartOfFrame));
    frame.append(char(control | (message.endpoint & 0x0F)));
    frame.append(char(message.messageId));
    frame.append(char(quint8(message.payload.size())));
    frame.append(message.payload.first(qMin<qsizetype>(message.payload.size(), 255)));
    if (message.timeStamp)
        for (int shift = 0; shift < 32; shift += 8)
            frame.append(char(quint8(*message.timeStamp >> shift)));
    if (message.rssi)
        frame.append(char(*message.rssi));
    if (withCrc) {
        const quint16 fcs = crc(QByteArrayView(frame).sliced(1));
        frame.append(char(quint8(fcs)));
        frame.append(char(quint8(fcs >> 8)));
    }
    return frame;
}

std::optional<quint8> linkModeCode(RadioMode mode) {
    switch (mode) {
    case RadioMode::S1:
        return LinkModeS1;
    case RadioMode::T1:
        return LinkModeT1;
    case RadioMode::C1:
        return LinkModeC1;
    case RadioMode::C1T1:
        return LinkModeC1T1;
    case RadioMode::Unknown:
        break;
    }
    return std::nullopt;
}

RadioMode radioModeOf(quint8 linkMode) {
    switch (linkMode) {
    case LinkModeS1:
        return RadioMode::S1;
    case LinkModeT1:
        return RadioMode::T1;
    case LinkModeC1:
        return RadioMode::C1;
    case LinkModeC1T1:
        return RadioMode::C1T1;
    default:
        return RadioMode::Unknown;
    }
}

} // namespace Im871a
