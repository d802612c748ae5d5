#pragma once

#include <QString>
#include <QStringList>

// isValidIpAddress: splits a dotted IPv4 text at its first three dots into four octet texts (each without
// surrounding blanks) and accepts it when every octet reads as an integer from 0 to 255; a text
// that is not an integer counts as 1000. *octets gets the four texts only when the address is
// accepted.
[[nodiscard]] bool isValidIpAddress(const QString &ip, QStringList *octets);
