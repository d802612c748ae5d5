#pragma once

#include <QString>
#include <QtGlobal>

// How a meter's identity reads for a person and in the access list.
namespace MeterIdentity {

// The three letters packed into a manufacturer ID, five bits each ("KAM" for 0x2C2D); a position
// that is no letter reads "?".
[[nodiscard]] QString manufacturerLetters(quint16 id);
// The medium or kind of device a device type stands for ("Cold water" for 0x16).
[[nodiscard]] QString mediumName(quint8 deviceType);
// "0x" and upper-case hexadecimal digits, zero-filled to the width: the list's text form.
[[nodiscard]] QString hexText(quint32 value, int digits);
// The meter id as printed on the meter: the address's eight digits (BCD), "75175732".
[[nodiscard]] QString printedId(quint32 address);

} // namespace MeterIdentity
