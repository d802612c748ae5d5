#pragma once

#include "listen/ReceiverType.h"
#include "receivers/Amb8465Reader.h"
#include "receivers/HeardTelegram.h"
#include "receivers/Im871aReader.h"
#include "receivers/RtlWmbusReader.h"

#include <QByteArray>
#include <QList>

// One receiver type's side of the talk: the ping and set-mode requests it takes, and its reader,
// which turns the bytes that come into telegrams and answers.
class ReceiverProtocol {
public:
    explicit ReceiverProtocol(ReceiverType type);

    [[nodiscard]] ReceiverType type() const { return m_type; }
    // Empty for the text receiver, which takes no commands.
    [[nodiscard]] QByteArray pingRequest() const;
    [[nodiscard]] QByteArray setModeRequest(RadioMode mode) const;

    // Feeds the reader; the answers to the ping and to the set mode are noted.
    void feed(QByteArrayView bytes);
    [[nodiscard]] bool pingAnswered() const { return m_pinged; }
    [[nodiscard]] bool modeConfirmed() const { return m_modeSet; }
    [[nodiscard]] QList<HeardTelegram> takeTelegrams();
    [[nodiscard]] StreamCounters counters() const;
    void setRadioMode(RadioMode mode);

private:
    // Well under MaxBufferedBytes less the longest frame.
    static constexpr qsizetype FeedSlice = 1024;
    void feedSlice(QByteArrayView bytes);
    ReceiverType m_type;
    Im871aReader m_im871a;
    Amb8465Reader m_amb8465;
    RtlWmbusReader m_rtlWmbus;
    bool m_pinged = false;
    bool m_modeSet = false;
};
