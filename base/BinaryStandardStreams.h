#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

// Standard output and error written byte for byte: lines end in LF on every system (Windows'
// text mode would make them CR LF, and a CSV's own CR LF into CR CR LF). Called first in main().
inline void useBinaryStandardStreams() {
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}
