#pragma once

#include <QStringView>

// Removes every character whose code is 32 or less (blanks and control characters) from both ends,
// the trimming the program's text files and the version reply get.
[[nodiscard]] inline QStringView trimControl(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.sliced(b, e - b);
}
