#include "base/ControlText.h"

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace ControlText {

namespace {

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString escaped(QStringView text, bool bidi) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isControl(u))
            out += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0').toUpper();
        else if (bidi && isBidiControl(u))
            out += QStringLiteral("\\u") + QString::number(u, 16).rightJustified(4, u'0').toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

QString escapeControlCharacters(QStringView text) {
    return escaped(text, false);
}

QString escapeForTerminal(QStringView text) {
    return escaped(text, true);
}

bool standardOutputIsTerminal() {
#if defined(Q_OS_WIN)
    return _isatty(_fileno(stdout));
#else
    return ::isatty(fileno(stdout)) == 1;
#endif
}

} // namespace ControlText
