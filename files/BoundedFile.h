#pragma once

#include <QByteArray>
#include <QString>

// The one way the program reads a file from outside: never blocking on a pipe or a device, never a
// file that is not a regular one, never more than a limit. Every reader goes through readFile(), so
// that a FIFO planted in place of a configuration, a language file or the firmware is refused at
// once instead of hanging the program, and /dev/zero is refused instead of filling the memory.
namespace BoundedFile {

// Why a read failed, for callers that word the refusal their own way.
enum class Failure {
    Missing,    // no such file (or a dangling link)
    System,     // the system refused to open or read it: its reason is in the message
    NotRegular, // a folder, a device, a pipe, a socket (or a link, when links are not followed)
    TooLarge,   // over the limit
};

struct Options {
    // False: a symbolic link in place of the file is refused rather than followed.
    bool followLinks = true;
};

// Reads the whole file into *bytes when it is a regular file of at most `limit` bytes. It is
// opened without blocking (a FIFO would otherwise wait for a writer) and its kind and size are
// checked on the open file before a byte is read. A file that says it has no size (as those of
// /proc do) is read up to one byte over the limit. On failure *bytes is empty.
[[nodiscard]] bool readFile(const QString &path, qint64 limit, QByteArray *bytes, QString *error = nullptr,
                            Failure *failure = nullptr, Options options = {});

// readFile() with messages that name the file: "<path> is not a file of at most <limit> bytes"
// for a file of the wrong kind or size, "cannot read <path>: <reason>" otherwise.
[[nodiscard]] bool readFileNamed(const QString &path, qint64 limit, QByteArray *bytes, QString *error);

// Reads an already open stream (such as standard input, which may rightly be a pipe or a
// terminal) until it ends, refusing it once it holds more than `limit` bytes: at most
// limit + 1 bytes are ever kept.
[[nodiscard]] bool readStream(int fd, qint64 limit, QByteArray *bytes, QString *error = nullptr);

// "larger than 1 MiB", "larger than 3072 bytes": a limit as the messages say it.
[[nodiscard]] QString sizeText(qint64 bytes);

} // namespace BoundedFile
