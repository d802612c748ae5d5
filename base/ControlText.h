#pragma once

#include <QString>
#include <QStringView>

// Text from a file or a program, made safe to show: nothing in it can steer what shows it.
namespace ControlText {

// `text` with every control character (below U+0020, U+007F to U+009F) written as \xNN.
[[nodiscard]] QString escapeControlCharacters(QStringView text);

// The same for a terminal, where the bidirectional formatting characters (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069) are written as \uNNNN too: they would reorder what
// the line shows, so that a name reads as another.
[[nodiscard]] QString escapeForTerminal(QStringView text);

// True when the program's standard output is a terminal (and not a pipe or a file).
[[nodiscard]] bool standardOutputIsTerminal();

} // namespace ControlText
