#pragma once

#include "receivers/HeardTelegram.h"

#include <QList>
#include <QString>

#include <optional>

// The receivers the program listens through, by the names the command line and the window use.
enum class ReceiverType { Im871a, Amb8465, RtlWmbus };

[[nodiscard]] QString receiverTypeName(ReceiverType type); // "im871a", "amb8465", "rtlwmbus"
[[nodiscard]] std::optional<ReceiverType> receiverTypeOf(const QString &name);
[[nodiscard]] const QList<ReceiverType> &receiverTypes();
// The stick's baud rate (its manual's default); 0 for the text receiver, which has no port.
[[nodiscard]] int receiverBaudRate(ReceiverType type);
// The radio modes the receiver can be set to; the text receiver prints the mode of each line.
[[nodiscard]] QList<RadioMode> receiverModes(ReceiverType type);

[[nodiscard]] QString radioModeText(RadioMode mode); // "S1", "T1", "C1", "C1+T1", "" for Unknown
[[nodiscard]] std::optional<RadioMode> radioModeOfText(const QString &text); // case-insensitive
// The letter of ParGen.xml's mode names ("S", "T", "C", "N1"...) a heard mode belongs to: "S" for
// S1, "T" for T1, "C" for C1; empty for C1+T1 and Unknown, which name no one mode.
[[nodiscard]] QString configurationModeLetter(RadioMode mode);
