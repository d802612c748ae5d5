#pragma once

#include <QString>
#include <QtGlobal>

class LanguageTable;

// The medium or kind of device a device type stands for ("Cold water" for 0x16), in the language
// of `texts`.
[[nodiscard]] QString mediumName(const LanguageTable &texts, quint8 deviceType);
