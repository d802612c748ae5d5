/*
 * Holds the fixed facts about the receivers and the radio modes: names, baud rates, settable modes
 * and texts. The lookups by name or text compare against what the writing functions return, so
 * both directions stay in step when a name changes. A new receiver type needs its place in
 * receiverTypes as well, or it is neither found by name nor offered in the window.
 */
#include "listen/ReceiverType.h"

QString receiverTypeName(ReceiverType type) {
    switch (type) {
    case ReceiverType::Im871a:
        return QStringLiteral("im871a");
    case ReceiverType::Amb8465:
        return QStringLiteral("amb8465");
    case ReceiverType::RtlWmbus:
        break;
    }
    return QStringLiteral("rtlwmbus");
}

// Case is ignored, so "IM871A" finds Im871a; a name that fits no type, the empty one included,
// gives nullopt.
std::optional<ReceiverType> receiverTypeOf(const QString &name) {
    for (const ReceiverType type : receiverTypes()) {
        if (receiverTypeName(type).compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

const QList<ReceiverType> &receiverTypes() {
    // Built on the first call and kept, so the reference handed out stays valid.
    static const QList<ReceiverType> types = {ReceiverType::Im871a, ReceiverType::Amb8465,
                                              ReceiverType::RtlWmbus};
    return types;
}

int receiverBaudRate(ReceiverType type) {
    switch (type) {
    case ReceiverType::Im871a:
        return 57600;
    case ReceiverType::Amb8465:
        return 9600;
    case ReceiverType::RtlWmbus:
        break;
    }
    return 0;
}

QList<RadioMode> receiverModes(ReceiverType type) {
    if (type == ReceiverType::RtlWmbus)
        return {};
    // The order matters: the listening window preselects index 1 of this list and expects T1
    // there.
    return {RadioMode::S1, RadioMode::T1, RadioMode::C1, RadioMode::C1T1};
}

QString radioModeText(RadioMode mode) {
    switch (mode) {
    case RadioMode::S1:
        return QStringLiteral("S1");
    case RadioMode::T1:
        return QStringLiteral("T1");
    case RadioMode::C1:
        return QStringLiteral("C1");
    case RadioMode::C1T1:
        return QStringLiteral("C1+T1");
    case RadioMode::Unknown:
        break;
    }
    return QString();
}

std::optional<RadioMode> radioModeOfText(const QString &text) {
    // Unknown is left out on purpose: its text is empty, so an empty input would match it and pass
    // for a mode.
    for (const RadioMode mode : {RadioMode::S1, RadioMode::T1, RadioMode::C1, RadioMode::C1T1}) {
        if (radioModeText(mode).compare(text, Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

QString configurationModeLetter(RadioMode mode) {
    switch (mode) {
    case RadioMode::S1:
        return QStringLiteral("S");
    case RadioMode::T1:
        return QStringLiteral("T");
    case RadioMode::C1:
        return QStringLiteral("C");
    case RadioMode::C1T1:
    case RadioMode::Unknown:
        break;
    }
    return QString();
}
