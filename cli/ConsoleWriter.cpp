#include "cli/ConsoleWriter.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace Cli {

namespace {

#ifdef Q_OS_WIN
// The stream's handle when it is a console: its mode can be read only then.
void *consoleOf(FILE *stream) {
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    if (handle == -1 || !GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode))
        return nullptr;
    return reinterpret_cast<HANDLE>(handle);
}
#else
void *consoleOf(FILE *) {
    return nullptr;
}
#endif

} // namespace

ConsoleWriter::ConsoleWriter(FILE *stream) : m_stream(stream), m_console(consoleOf(stream)) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ConsoleWriter::readData(char *, qint64) {
    return -1;
}

qint64 ConsoleWriter::writeData(const char *data, qint64 size) {
    if (!m_console) {
        // Flushed at once, so that what is written to the stream directly follows in order.
        if (std::fwrite(data, 1, size_t(size), m_stream) != size_t(size) || std::fflush(m_stream) != 0)
            return -1;
        return size;
    }
    return writeConsole(m_decoder.decode(QByteArrayView(data, size))) ? size : -1;
}

bool ConsoleWriter::writeConsole(const QString &text) {
#ifdef Q_OS_WIN
    // Whatever the C library still holds goes first.
    std::fflush(m_stream);
    // A console takes a bounded amount at a time.
    constexpr qsizetype Chunk = 8192;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(Chunk, text.size() - at);
        // A surrogate pair stays whole.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            --length;
        DWORD written = 0;
        if (!WriteConsoleW(m_console, reinterpret_cast<const wchar_t *>(text.utf16() + at), DWORD(length),
                           &written, nullptr) ||
            written == 0)
            return false;
        at += qsizetype(written);
    }
    return true;
#else
    Q_UNUSED(text);
    return false;
#endif
}

} // namespace Cli
