#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

// The radio mode a receiver listened in when it heard a telegram.
enum class RadioMode { Unknown, S1, T1, C1, C1T1 };

// One telegram as a receiver hands it on: the frame as decodeTelegram() takes it (from the length
// byte on, with or without its block CRCs), when it was heard and how strongly.
struct HeardTelegram {
    QByteArray frame;
    QDateTime time;                    // the receiver's own time where it sends one, else the reader's clock
    std::optional<quint32> deviceTime; // the stick's time stamp as sent (its own ticks)
    std::optional<int> rssiDbm;        // where the receiver's unit is known to be dBm
    std::optional<int> rssiRaw;        // the value as the receiver sent it
    RadioMode mode = RadioMode::Unknown;
};
