#pragma once

#include <QIODevice>
#include <QStringDecoder>

#include <cstdio>

namespace Cli {

// Where out() and err() write: UTF-8 bytes into a pipe or a file, as scripts read them; on a
// Windows console, UTF-16 through the console's own call, since a console reads bytes in its code
// page (850 in a German one), where "Süd" in UTF-8 reads "S├╝d".
class ConsoleWriter : public QIODevice {
public:
    explicit ConsoleWriter(FILE *stream);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    [[nodiscard]] bool writeConsole(const QString &text);

    FILE *m_stream;
    // The stream's console handle, when it is a Windows console.
    void *m_console = nullptr;
    // Keeps a UTF-8 sequence cut between two writes until its end comes.
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

} // namespace Cli
