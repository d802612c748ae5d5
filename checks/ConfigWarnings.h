#pragma once

#include <QByteArray>
#include <QStringList>

// Traps in a configuration's files that the dialogs accept but that give the device something the
// installer may not mean: a file read as empty, an on/off text that is neither value, a misspelt or
// wrongly cased name, a value that is no number and becomes the fallback, a number cut to its
// field, a key byte or an address read as decimal where it looks like hex. Each text names the
// row or element; a file that does not parse gives no warnings (it is an error already).
[[nodiscard]] QStringList commSettingsWarnings(const QByteArray &bytes);
[[nodiscard]] QStringList accessListWarnings(const QByteArray &bytes);
