#pragma once

#include "comm/CommSettings.h"

#include "texts/TextId.h"

#include <QList>
#include <QString>
#include <QStringList>

class LanguageTable;

// Ethernet settings that pass the range checks but that no network can use: a subnet mask whose
// 1 bits do not all come first, a device address that is its subnet's network or broadcast
// address, a gateway (while in use) outside the device's subnet, an IP Companion outside it while
// no gateway is in use (the device could not reach it). They are warnings, asked about
// at OK and printed by `talvencfg-cli check`; the settings are still saved when the user says so.
struct NetworkWarning {
    enum Field { Address, Mask, Gateway, Companion };
    TextId text = TextId::CommWarningMaskNotContiguous;
    Field field = Mask; // the address to mark and focus
    QString address;    // %1: the address the text names
    QString subnet;     // %2: the device's subnet as "192.168.0.0/24", where the text names it
    bool operator==(const NetworkWarning &) const = default;
};

// The warnings of the addresses as typed (four octet texts each; no companion: not looked at); an
// address with an octet the range checks refuse gives none (the refusal is said first).
[[nodiscard]] QList<NetworkWarning> networkWarnings(const QStringList &address, const QStringList &mask,
                                                    const QStringList &gateway, bool gatewayEnabled,
                                                    const QStringList &companion = {});
[[nodiscard]] QList<NetworkWarning> networkWarnings(const CommSettings &settings);

// One warning as a line of the language in use.
[[nodiscard]] QString networkWarningText(const LanguageTable &texts, const NetworkWarning &warning);
// The question at OK: every warning on its own line, then whether to save anyway.
[[nodiscard]] QString networkWarningQuestion(const LanguageTable &texts,
                                             const QList<NetworkWarning> &warnings);
