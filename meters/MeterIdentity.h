#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

class LanguageTable;

// How a meter's identity reads for a person and in the access list.
namespace MeterIdentity {

// The three letters packed into a manufacturer ID, five bits each ("KAM" for 0x2C2D); a position
// that is no letter reads "?".
[[nodiscard]] QString manufacturerLetters(quint16 id);
// The reverse: three letters (either case) as the manufacturer ID ("KAM" is 0x2C2D); nothing for
// any other text.
[[nodiscard]] std::optional<quint16> manufacturerCode(QStringView letters);
// A Manufacturer ID cell's text as the list keeps it: three letters (blanks around them ignored)
// become their code in the list's form ("0x2C2D"); any other text stays as it is.
[[nodiscard]] QString manufacturerCellText(const QString &text);
// The medium or kind of device a device type stands for ("Cold water" for 0x16), in the language
// of `texts`.
[[nodiscard]] QString mediumName(const LanguageTable &texts, quint8 deviceType);
// "0x" and upper-case hexadecimal digits, zero-filled to the width: the list's text form.
[[nodiscard]] QString hexText(quint32 value, int digits);
// The meter id as printed on the meter: the address's eight digits (BCD), "75175732".
[[nodiscard]] QString printedId(quint32 address);

} // namespace MeterIdentity
