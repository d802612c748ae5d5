/*
 * Reads bytes from a serial port, a file or standard input, or a child program. Each opening
 * function closes the earlier source first, so at most one of the three pointers is set, and
 * read() and write() choose by it. Read::Bytes with nothing appended means that nothing came in
 * time, not that the input ended.
 */
#include "listen/ReceiverLink.h"

#include "base/Error.h"
#include "texts/TextId.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>
#endif

bool ReceiverLink::openSerial(const QString &path, int baud, QString *error, const LanguageTable &texts) {
    close();
    m_serial = std::make_unique<SerialPort>();
    if (!m_serial->open(path, baud, error, texts)) {
        // A port that did not open must not stay set, or read() would choose it.
        m_serial.reset();
        return false;
    }
    return true;
}

bool ReceiverLink::openFile(const QString &path, QString *error, const LanguageTable &texts) {
    close();
    m_file = std::make_unique<QFile>();
    const bool input = path == u"-";
    // Standard input by its descriptor: a stream of the C library reads it in text mode on
    // Windows, and fails there on a pipe.
    const bool opened = input ? m_file->open(0, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
                              : (m_file->setFileName(path), m_file->open(QIODevice::ReadOnly));
    if (!opened) {
        const QString reason = m_file->errorString();
        m_file.reset();
        return failWith(error, texts[TextId::ListenInputFailed].arg(QDir::toNativeSeparators(path), reason));
    }
    // Input that may keep the reader waiting is polled first on Unix; a regular file is read
    // straight away.
    m_waitable = input || m_file->isSequential();
    return true;
}

bool ReceiverLink::startProgram(const QString &program, const QStringList &arguments, QString *error,
                                const LanguageTable &texts) {
    close();
    m_process = std::make_unique<QProcess>();
    // The child's error output goes to this program's own, so it does not mix with the telegrams'
    // text.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, arguments, QIODevice::ReadOnly);
    if (!m_process->waitForStarted(30000)) {
        const QString reason = m_process->errorString();
        m_process.reset();
        return failWith(error, texts[TextId::ListenInputFailed].arg(program, reason));
    }
    return true;
}

ReceiverLink::Read ReceiverLink::read(QByteArray *bytes, int timeoutMs, QString *error,
                                      const LanguageTable &texts) {
    // A serial port gives Bytes or Failed, not Ended.
    if (m_serial)
        return m_serial->read(bytes, timeoutMs, error, texts) ? Read::Bytes : Read::Failed;
    if (m_process) {
        // Waits only when nothing is buffered and the child still runs.
        if (m_process->bytesAvailable() == 0 && m_process->state() != QProcess::NotRunning)
            m_process->waitForReadyRead(timeoutMs);
        const QByteArray got = m_process->readAll();
        bytes->append(got);
        // Output left by a child that has exited is returned first; Ended follows on a later call
        // that finds nothing more.
        if (got.isEmpty() && m_process->state() == QProcess::NotRunning)
            return Read::Ended;
        return Read::Bytes;
    }
    if (!m_file)
        return Read::Ended;
    char buffer[4096];
    qint64 got = 0;
#ifdef Q_OS_UNIX
    if (m_waitable) {
        // A pipe or terminal: wait for it, then take what one read gives.
        pollfd fd{m_file->handle(), POLLIN, 0};
        // 0 is poll's timeout. Reading now would block past timeoutMs.
        if (::poll(&fd, 1, timeoutMs) == 0)
            return Read::Bytes;
        // Takes what is there, up to 4096 bytes, without waiting to fill the buffer; 0 bytes mean
        // the end of the input.
        got = ::read(m_file->handle(), buffer, sizeof buffer);
    } else
#endif
        got = m_file->read(buffer, sizeof buffer);
    if (got < 0) {
        (void)failWith(error,
                       texts[TextId::ListenInputFailed].arg(m_file->fileName(), m_file->errorString()));
        return Read::Failed;
    }
    if (got == 0)
        return Read::Ended;
    bytes->append(buffer, got);
    return Read::Bytes;
}

bool ReceiverLink::write(QByteArrayView bytes, QString *error, const LanguageTable &texts) {
    if (m_serial)
        return m_serial->write(bytes, error, texts);
    return true; // the text receiver takes no commands
}

void ReceiverLink::close() {
    m_serial.reset();
    m_file.reset();
    if (m_process) {
        // The child is asked to end and killed if it still runs after 3 seconds. The second wait
        // lets a killed child finish before its QProcess goes, so closing can take about 6
        // seconds.
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(3000))
                m_process->kill();
            m_process->waitForFinished(3000);
        }
        m_process.reset();
    }
}
