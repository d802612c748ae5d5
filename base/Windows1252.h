#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Windows-1252, decoded by this program itself: Qt decodes it only where it was built with ICU,
// so a file in it would read on one system and not on another.
namespace Windows1252 {

// Every byte decodes: 0x80..0x9F as Windows-1252, the rest as Latin-1, unassigned bytes as themselves.
[[nodiscard]] QString decode(QByteArrayView bytes);
// The decoded text of an XML file whose declaration names Windows-1252; nothing for any other file.
[[nodiscard]] std::optional<QString> decodeDeclaredXml(const QByteArray &bytes);

} // namespace Windows1252
