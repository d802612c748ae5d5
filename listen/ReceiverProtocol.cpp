/*
 * Keeps one receiver type's conversation. m_type picks the reader that takes the bytes apart and
 * the encoder that builds the requests. Bytes go in through feed, which notes answers to the ping
 * and the set mode as flags; telegrams stay in the reader until takeTelegrams fetches them. Both
 * flags stay true once set, so they tell that an answer has come at some time, not which request
 * it belongs to.
 */
#include "listen/ReceiverProtocol.h"

ReceiverProtocol::ReceiverProtocol(ReceiverType type) : m_type(type) {}

QByteArray ReceiverProtocol::pingRequest() const {
    switch (m_type) {
    case ReceiverType::Im871a: {
        Im871a::Message ping;
        ping.endpoint = Im871a::DeviceManagement;
        ping.messageId = Im871a::PingRequest;
        return Im871a::encode(ping);
    }
    case ReceiverType::Amb8465:
        // The firmware version serves as the ping: every module of the family answers it.
        return Amb8465::encode(Amb8465::FirmwareRequest, {});
    case ReceiverType::RtlWmbus:
        break;
    }
    return {};
}

QByteArray ReceiverProtocol::setModeRequest(RadioMode mode) const {
    switch (m_type) {
    case ReceiverType::Im871a: {
        // A mode the stick has no code for gives empty bytes, so nothing wrong is sent in its
        // place.
        const auto code = Im871a::linkModeCode(mode);
        if (!code)
            return {};
        Im871a::Message config;
        config.endpoint = Im871a::DeviceManagement;
        config.messageId = Im871a::SetConfigRequest;
        // Volatile (0), the link mode follows, then time stamps and RSSI on what is received.
        config.payload = QByteArray::fromHex("00") + char(Im871a::ConfigLinkMode) + char(*code) +
                         char(Im871a::ConfigRxTimeStamp | Im871a::ConfigRxRssi);
        return Im871a::encode(config);
    }
    case ReceiverType::Amb8465: {
        const auto code = Amb8465::modeCode(mode);
        // The payload is the single mode byte; a mode without a code gives empty bytes here too.
        return code ? Amb8465::encode(Amb8465::SetModeRequest, QByteArray(1, char(*code))) : QByteArray();
    }
    case ReceiverType::RtlWmbus:
        break;
    }
    return {};
}

// A read of 2500 bytes goes on as slices of 1024, 1024 and 452; an empty one feeds nothing.
void ReceiverProtocol::feed(QByteArrayView bytes) {
    // The readers keep at most MaxBufferedBytes and drop the oldest beyond: a large read is handed
    // on in slices, each taken apart before the next, so that no frame begun is pushed out.
    for (qsizetype at = 0; at < bytes.size(); at += FeedSlice)
        feedSlice(bytes.sliced(at, qMin(FeedSlice, bytes.size() - at)));
}

void ReceiverProtocol::feedSlice(QByteArrayView bytes) {
    switch (m_type) {
    case ReceiverType::Im871a:
        m_im871a.feed(bytes);
        for (const Im871a::Message &m : m_im871a.takeMessages()) {
            // Both requests go to device management, so a message id counts as an answer just when
            // it comes from there; the same number from another endpoint is passed over.
            if (m.endpoint != Im871a::DeviceManagement)
                continue;
            // The "or" keeps an earlier answer: a later message with another id does not turn the
            // flag back.
            m_pinged = m_pinged || m.messageId == Im871a::PingResponse;
            m_modeSet = m_modeSet || m.messageId == Im871a::SetConfigResponse;
        }
        break;
    case ReceiverType::Amb8465:
        m_amb8465.feed(bytes);
        for (const Amb8465::Message &m : m_amb8465.takeMessages()) {
            // An answer carries its request's command with ConfirmBit set, so the answer to the
            // firmware request counts as the ping's.
            m_pinged = m_pinged || m.command == (Amb8465::FirmwareRequest | Amb8465::ConfirmBit);
            m_modeSet = m_modeSet || m.command == (Amb8465::SetModeRequest | Amb8465::ConfirmBit);
        }
        break;
    case ReceiverType::RtlWmbus:
        // No commands go to this receiver, so both flags stay false for it.
        m_rtlWmbus.feed(bytes);
        break;
    }
}

QList<HeardTelegram> ReceiverProtocol::takeTelegrams() {
    switch (m_type) {
    case ReceiverType::Im871a:
        return m_im871a.takeTelegrams();
    case ReceiverType::Amb8465:
        return m_amb8465.takeTelegrams();
    case ReceiverType::RtlWmbus:
        break;
    }
    return m_rtlWmbus.takeTelegrams();
}

StreamCounters ReceiverProtocol::counters() const {
    switch (m_type) {
    case ReceiverType::Im871a:
        return m_im871a.counters();
    case ReceiverType::Amb8465:
        return m_amb8465.counters();
    case ReceiverType::RtlWmbus:
        break;
    }
    return m_rtlWmbus.counters();
}

void ReceiverProtocol::setRadioMode(RadioMode mode) {
    // Both stick readers are told, whichever is in use; the text reader has no mode to set.
    m_im871a.setRadioMode(mode);
    m_amb8465.setRadioMode(mode);
}
