#pragma once

#include <QString>
#include <QStringList>

class LanguageTable;

#include <optional>

// isValidIpAddress: splits a dotted IPv4 text at its first three dots into four octet texts (each without
// surrounding blanks) and accepts it when every octet reads as an integer from 0 to 255; a text
// that is not an integer counts as 1000. *octets gets the four texts only when the address is
// accepted.
[[nodiscard]] bool isValidIpAddress(const QString &ip, QStringList *octets);

// The one reading of a device address that is pinged and handed to the updater: the octets as
// isValidIpAddress reads them ("05", "$0A"), turned into plain dotted decimal ("5", "10"), so that
// no later reader can take them for octal. False with the reason in *error when the text is no
// address, or is one that no single device answers (unspecified, multicast, broadcast), in the
// language of `texts`.
[[nodiscard]] bool deviceAddress(const LanguageTable &texts, const QString &text, QString *dotted,
                                 QString *error);

// Why `address` (host byte order) is no single device's address, or nothing when it may be one.
[[nodiscard]] std::optional<QString> notADeviceReason(const LanguageTable &texts, quint32 address);
