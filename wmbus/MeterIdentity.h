#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// How a meter's identity reads for a person: manufacturer letters, printed id, hexadecimal text.
// (The medium of a device type: wmbus/DeviceType.)
namespace MeterIdentity {

// The three letters packed into a manufacturer ID, five bits each ("KAM" for 0x2C2D); a position
// that is no letter reads "?".
[[nodiscard]] QString manufacturerLetters(quint16 id);
// The reverse: three letters (either case) as the manufacturer ID ("KAM" is 0x2C2D); nothing for
// any other text.
[[nodiscard]] std::optional<quint16> manufacturerCode(QStringView letters);
// "0x" and upper-case hexadecimal digits, zero-filled to the width: the form the access list keeps too.
[[nodiscard]] QString hexText(quint32 value, int digits);
// The meter id as printed on the meter: the address's eight digits (BCD), "75175732".
[[nodiscard]] QString printedId(quint32 address);

} // namespace MeterIdentity
