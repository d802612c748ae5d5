#pragma once

#include "listen/SerialPort.h"
#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Where a receiver's bytes come from: a serial port (the sticks), or for the text receiver a child
// program (started with its arguments as a list, no shell), a file, or standard input ("-").
// Used from one thread: the one that opened it.
class ReceiverLink {
public:
    enum class Read { Bytes, Ended, Failed };

    [[nodiscard]] bool openSerial(const QString &path, int baud, QString *error, const LanguageTable &texts);
    [[nodiscard]] bool openFile(const QString &path, QString *error, const LanguageTable &texts);
    [[nodiscard]] bool startProgram(const QString &program, const QStringList &arguments, QString *error,
                                    const LanguageTable &texts);
    // Waits up to timeoutMs and appends what came (maybe nothing). Ended: the file or the program's
    // output ended; Failed: the port went away or failed (*error says how).
    [[nodiscard]] Read read(QByteArray *bytes, int timeoutMs, QString *error, const LanguageTable &texts);
    [[nodiscard]] bool write(QByteArrayView bytes, QString *error, const LanguageTable &texts);
    void close();
    ~ReceiverLink() { close(); }

private:
    std::unique_ptr<SerialPort> m_serial;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QProcess> m_process;
    bool m_waitable = false; // the file is a pipe or terminal, waited on before reading
};
