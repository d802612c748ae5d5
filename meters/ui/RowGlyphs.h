#pragma once

#include <QIcon>

// Pictures of the Delete Row and Insert Row buttons: a table with a red minus or a green plus,
// drawn from shapes so they need no picture file.
namespace RowGlyphs {
QIcon deleteRow();
QIcon insertRow();
} // namespace RowGlyphs
