#pragma once

#include <QString>

// A Manufacturer ID cell's text as the list keeps it: three letters (blanks around them ignored)
// become their code in the list's form ("0x2C2D"); any other text stays as it is.
[[nodiscard]] QString manufacturerCellText(const QString &text);
