#pragma once

#include <QString>
#include <array>

// The wM-Bus radio modes in the order of the mode list: ParGen.xml stores the position in this
// list (wMBus_Mode), the device image the mode's code.
struct RadioMode {
    const char *name;
    quint8 code;
};
inline constexpr std::array<RadioMode, 5> RadioModes = {
    {{"S", 1}, {"T", 5}, {"N1", 15}, {"N2", 17}, {"C", 11}}};

// The code the device expects for a position of the mode list; that of mode S (the first) for any
// other number.
[[nodiscard]] constexpr quint8 radioModeCode(qint64 modeIndex) {
    const bool inList = modeIndex >= 0 && modeIndex < qint64(RadioModes.size());
    return RadioModes[inList ? std::size_t(modeIndex) : 0].code;
}

// The name of the mode with that code; empty for a code of no mode.
[[nodiscard]] inline QString radioModeName(quint8 code) {
    for (const RadioMode &mode : RadioModes) {
        if (mode.code == code)
            return QString::fromLatin1(mode.name);
    }
    return {};
}
