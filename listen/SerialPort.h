#pragma once

#include "texts/LanguageTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// A serial port through the module talven_serial (listen/SerialFunctions.h), loaded on first use by
// the command line and the windows alike. Used from one thread: the one that opened it.
class SerialPort {
public:
    SerialPort() = default;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;
    ~SerialPort() { close(); }

    // 8N1 at `baud`. Any path opens, a pseudo-terminal's too (the system lists none). A refusal
    // says whether the port does not exist, is busy or may not be opened (on Linux: the dialout group).
    [[nodiscard]] bool open(const QString &path, int baud, QString *error,
                            const LanguageTable &texts = LanguageTable::english());
    // Waits up to timeoutMs and appends what came (nothing on a timeout). False when the port
    // failed or went away (unplugged).
    [[nodiscard]] bool read(QByteArray *bytes, int timeoutMs, QString *error,
                            const LanguageTable &texts = LanguageTable::english());
    [[nodiscard]] bool write(QByteArrayView bytes, QString *error,
                             const LanguageTable &texts = LanguageTable::english());
    void close();
    [[nodiscard]] bool isOpen() const { return m_handle != nullptr; }

    struct Entry {
        QString path;
        QString description;
    };
    // The ports the system lists; empty, with the reason, when the module is missing.
    [[nodiscard]] static QList<Entry> availablePorts(QString *error = nullptr);
    // Where the module is looked for, when not in "modules" beside the program (a test's or a
    // benchmark's own folder): to be called before the first use.
    static void setModuleFolder(const QString &folder);
    // The module loads and is this version's.
    [[nodiscard]] static bool available(QString *error = nullptr);

private:
    void *m_handle = nullptr;
    QString m_path;
};

// A failure of the module (SerialFailure) in the user's words: the port's path, what went wrong,
// what to do about it and the system's reason. A refusal of access is "busy" when the file may be
// read and written (another program holds it), else "no rights" (on Linux naming the dialout group).
[[nodiscard]] QString serialFailureMessage(const LanguageTable &texts, int failure, const QString &path,
                                           const QString &reason, bool accessible);
