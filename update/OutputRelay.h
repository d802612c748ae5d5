#pragma once

#include <QByteArray>
#include <QString>

// Hands the read ends of a running program's output pipes to a small process of its own that
// appends whatever still comes to a log file, so that the program outlives whoever started it:
// with nobody reading, its next write would end it (SIGPIPE) or block it. The relay ends when
// both pipes are closed, after at most MaxLogBytes of output (the rest is read and dropped).
namespace OutputRelay {

constexpr qint64 MaxLogBytes = qint64(16) * 1024 * 1024;

// Starts the relay with `outFd` and `errFd` (closed here either way) appending to `logFile`
// after `header`. When the log cannot be opened (a link, a folder that cannot be written), the
// relay still reads and drops the output: false with the reason in *error. False too when no
// relay could be started, the pipes then being closed.
[[nodiscard]] bool start(int outFd, int errFd, const QString &logFile, const QByteArray &header,
                         QString *error);

} // namespace OutputRelay
