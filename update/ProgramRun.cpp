#include "update/ProgramRun.h"

#include "update/OutputRelay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <utility>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Owner of the programs that outlive the wait. It is never destroyed, because destroying a
// QProcess ends its program; a program that ends later deletes its QProcess itself.
QObject *leftRunning() {
    static QObject *holder = new QObject;
    return holder;
}

// The line before a left-running program's further output in its log.
QByteArray leftRunningHeader(const QString &program, qint64 pid, std::chrono::milliseconds waited) {
    return QStringLiteral("--- %1: %2 (process %3) still running after %4 s; its further output:\n")
        .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QDir::toNativeSeparators(program))
        .arg(pid)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(waited).count())
        .toUtf8();
}

} // namespace

#if defined(Q_OS_UNIX)
// The program's standard output and error as pipes of our own, rather than the process object's,
// so that their read ends can be handed on when the program outlives the wait (OutputRelay).
class ProgramRun::Pipes {
public:
    Pipes() = default;
    Pipes(const Pipes &) = delete;
    Pipes &operator=(const Pipes &) = delete;
    ~Pipes() {
        closeWriteEnds();
        for (int &fd : m_read)
            closeFd(fd);
    }

    [[nodiscard]] bool open() {
        for (int channel = 0; channel < 2; ++channel) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return false;
            m_read[channel] = ends[0];
            m_write[channel] = ends[1];
            ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        }
        return true;
    }
    // In the child, before the program starts: its standard output and error are the pipes.
    [[nodiscard]] std::function<void()> childSetup() const {
        return [out = m_write[0], err = m_write[1]] {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
        };
    }
    void closeWriteEnds() {
        for (int &fd : m_write)
            closeFd(fd);
    }
    // Passes what came on each pipe to `receiver` as it comes.
    void listen(ProgramOutputReceiver *receiver) {
        for (int channel = 0; channel < 2; ++channel) {
            m_notifiers[channel] = std::make_unique<QSocketNotifier>(m_read[channel], QSocketNotifier::Read);
            QObject::connect(m_notifiers[channel].get(), &QSocketNotifier::activated,
                             m_notifiers[channel].get(),
                             [this, receiver, channel] { drain(receiver, channel); });
        }
    }
    // Passes on what is there now, and hears nothing more.
    void stopListening(ProgramOutputReceiver *receiver) {
        for (int channel = 0; channel < 2; ++channel) {
            m_notifiers[channel].reset();
            drain(receiver, channel);
        }
    }
    // The read ends, no longer this object's to close.
    [[nodiscard]] std::pair<int, int> release() {
        const std::pair<int, int> ends{m_read[0], m_read[1]};
        m_read[0] = m_read[1] = -1;
        return ends;
    }

private:
    static void closeFd(int &fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void drain(ProgramOutputReceiver *receiver, int channel) {
        char buffer[4096];
        while (m_read[channel] >= 0) {
            const ssize_t n = ::read(m_read[channel], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return; // nothing more for now
            if (n == 0) {
                // The program and everything it started closed this channel.
                m_notifiers[channel].reset();
                closeFd(m_read[channel]);
                return;
            }
            receiver->programOutput(QByteArray(buffer, n), channel == 1);
        }
    }

    int m_read[2] = {-1, -1};
    int m_write[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifiers[2];
};
class ProgramRun::LogSpool {};
#elif defined(Q_OS_WIN)
class ProgramRun::Pipes {};

// Windows has no fork() for a relay of our own: a program that may be left running writes into its
// log from the start, both channels through one handle that only appends, and the receiver is shown
// what arrives there (looked for every 100 ms) while the program is waited for. At the end of the
// wait the header goes into the log where the further output begins, and the program writes on
// with nobody needing to read. Unlike the Unix relay: the log has both channels in one (the
// receiver is shown all of it as standard output); it also holds, after a line of its own and
// before the header, what was shown during the wait; and MaxLogBytes cannot be enforced, nobody
// standing between the program and the log. A program that ends within the wait leaves the log as
// it was.
class ProgramRun::LogSpool {
public:
    LogSpool() = default;
    LogSpool(const LogSpool &) = delete;
    LogSpool &operator=(const LogSpool &) = delete;
    ~LogSpool() { closeHandle(); }

    // Opens `path` to append to, and appends `opening`. False with the reason when it cannot be
    // written, or something other than a regular file is there (a link, a folder, a device):
    // nothing is written through it, as with OutputRelay.
    [[nodiscard]] bool open(const QString &path, const QByteArray &opening, QString *problem) {
        m_path = path;
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        m_handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                               FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE) {
            *problem = cannotBeWritten(qt_error_string(int(GetLastError())));
            return false;
        }
        const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        BY_HANDLE_FILE_INFORMATION info{};
        if (GetFileType(m_handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(m_handle, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
            closeHandle();
            *problem = cannotBeWritten(QStringLiteral("not a regular file"));
            return false;
        }
        m_before = existed ? qint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow : -1;
        m_shown = qMax<qint64>(m_before, 0);
        m_reader.setFileName(path);
        if (!append(opening) || !m_reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            *problem = cannotBeWritten(qt_error_string(int(GetLastError())));
            undo();
            return false;
        }
        m_shown += opening.size();
        return true;
    }
    // The handle the program's standard output and error are.
    [[nodiscard]] HANDLE handle() const { return m_handle; }
    // Appended in one piece, after whatever the program wrote before.
    [[nodiscard]] bool append(const QByteArray &bytes) {
        DWORD written = 0;
        return WriteFile(m_handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr) &&
               written == DWORD(bytes.size());
    }
    // Shows what arrives in the log as it comes, and the rest as soon as `process` ends, still
    // within the wait (as its pipes would).
    void listen(ProgramOutputReceiver *receiver, QProcess *process) {
        const auto show = [this, receiver] {
            if (const QByteArray bytes = take(); !bytes.isEmpty())
                receiver->programOutput(bytes, false);
        };
        m_poll.setInterval(100);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, show);
        QObject::connect(process, &QProcess::finished, &m_poll, show);
        m_poll.start();
    }
    // Shows the rest of what came before `header` (all that came, when empty), and no more.
    void stopListening(ProgramOutputReceiver *receiver, const QByteArray &header) {
        m_poll.stop();
        QByteArray rest = take();
        if (const qsizetype end = header.isEmpty() ? -1 : rest.indexOf(header); end >= 0)
            rest.truncate(end);
        if (!rest.isEmpty())
            receiver->programOutput(rest, false);
    }
    // The log as it was before: what this run wrote is taken out again.
    void undo() {
        m_reader.close();
        closeHandle();
        if (m_before >= 0) {
            QFile::resize(m_path, m_before);
            return;
        }
        // The file goes once the last handle to it is closed (a helper of the program's console
        // may still hold the one it inherited).
        const HANDLE file =
            CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_path).utf16()), DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            FILE_DISPOSITION_INFO disposition{TRUE};
            SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
            CloseHandle(file);
        }
    }
    void closeHandle() {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    QString cannotBeWritten(const QString &reason) const {
        return QStringLiteral("%1 cannot be written: %2").arg(m_path, reason);
    }
    // What came since the last look.
    QByteArray take() {
        QByteArray bytes;
        if (!m_reader.isOpen() || !m_reader.seek(m_shown))
            return bytes;
        char buffer[4096];
        for (qint64 n; (n = m_reader.read(buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, qsizetype(n));
        m_shown += bytes.size();
        return bytes;
    }

    QString m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    qint64 m_before = -1; // the log's size before this run; -1: there was none
    qint64 m_shown = 0;   // where in the log the receiver's view has got to
    QFile m_reader;
    QTimer m_poll;
};
#else
// Elsewhere the process object's own channels carry the output.
class ProgramRun::Pipes {};
class ProgramRun::LogSpool {};
#endif

ProgramRun::ProgramRun(const QString &program, const QStringList &arguments, ProgramOutput output,
                       ProgramOutputReceiver *receiver, const QString &logFile)
    : m_program(program),
      m_output(receiver ? output : (output == ProgramOutput::Receiver ? ProgramOutput::Hidden : output)),
      m_receiver(receiver), m_logFile(logFile), m_process(new QProcess) {
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_WIN)
    // A console program (the updater) would otherwise flash up a console window of its own; its
    // output still comes through the pipes, or goes into the log.
    m_process->setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments *arguments) {
        arguments->flags |= CREATE_NO_WINDOW;
        if (m_spool) {
            arguments->startupInfo->dwFlags |= STARTF_USESTDHANDLES;
            arguments->startupInfo->hStdOutput = m_spool->handle();
            arguments->startupInfo->hStdError = m_spool->handle();
            arguments->inheritHandles = true;
        }
    });
#endif
}

ProgramRun::~ProgramRun() {
    // A program that never started, or ended, goes with the run; one left running was let go.
    if (m_process && m_process->parent() == nullptr)
        delete m_process;
}

bool ProgramRun::start(QString *error) {
    switch (m_output) {
    case ProgramOutput::Receiver: {
#if defined(Q_OS_UNIX)
        m_pipes = std::make_unique<Pipes>();
        if (!m_pipes->open()) {
            if (error)
                *error = qt_error_string(errno);
            return false;
        }
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->setChildProcessModifier(m_pipes->childSetup());
#else
#if defined(Q_OS_WIN)
        if (!m_logFile.isEmpty()) {
            m_spool = std::make_unique<LogSpool>();
            const QByteArray opening = QStringLiteral("--- %1: %2 started; its output:\n")
                                           .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                                QDir::toNativeSeparators(m_program))
                                           .toUtf8();
            if (m_spool->open(m_logFile, opening, &m_logProblem)) {
                // Qt's own channels stay unused: the process gets the log's handle instead.
                m_process->setStandardOutputFile(QProcess::nullDevice());
                m_process->setStandardErrorFile(QProcess::nullDevice());
                break;
            }
            // Refused: the output is shown while we wait and dropped after it, the problem told.
            m_spool.reset();
        }
#endif
        QProcess *process = m_process;
        ProgramOutputReceiver *receiver = m_receiver;
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, receiver] {
            receiver->programOutput(process->readAllStandardOutput(), false);
        });
        QObject::connect(process, &QProcess::readyReadStandardError, process, [process, receiver] {
            receiver->programOutput(process->readAllStandardError(), true);
        });
#endif
        break;
    }
    case ProgramOutput::Terminal:
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        break;
    case ProgramOutput::Hidden:
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        break;
    }
    m_process->start();
    if (!m_process->waitForStarted(-1)) {
        if (error)
            *error = m_process->errorString();
#if defined(Q_OS_WIN)
        if (m_spool)
            m_spool->undo();
        m_spool.reset();
#endif
        return false;
    }
    m_result.started = true;
    m_result.pid = m_process->processId();
#if defined(Q_OS_UNIX)
    if (m_pipes) {
        m_pipes->closeWriteEnds();
        m_pipes->listen(m_receiver);
    }
#elif defined(Q_OS_WIN)
    if (m_spool)
        m_spool->listen(m_receiver, m_process);
#endif
    return true;
}

void ProgramRun::wait(std::chrono::milliseconds limit) {
    if (m_process->state() == QProcess::NotRunning)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    timer.start(limit);
    if (m_process->state() != QProcess::NotRunning)
        loop.exec();
}

StartProgramResult ProgramRun::finish(std::chrono::milliseconds waited) {
#if defined(Q_OS_UNIX)
    if (m_pipes) {
        // The rest of what it wrote before the wait ended; from here on the receiver hears nothing.
        m_pipes->stopListening(m_receiver);
        if (m_process->state() != QProcess::NotRunning) {
            // A program left running writes on into the log, through a relay that outlives us.
            const auto [out, err] = m_pipes->release();
            const QByteArray header = leftRunningHeader(m_program, m_result.pid, waited);
            m_result.logFile = m_logFile;
            if (QString problem; !OutputRelay::start(out, err, m_logFile, header, &problem))
                m_result.logProblem = problem;
        }
    }
#else
    bool intoTheLog = false; // the output went into the log, not through the process object
#if defined(Q_OS_WIN)
    if (m_spool) {
        intoTheLog = true;
        if (m_process->state() != QProcess::NotRunning) {
            // The header where the further output begins; the rest before it is shown, and the
            // program writes on into the log by itself.
            const QByteArray header = leftRunningHeader(m_program, m_result.pid, waited);
            const bool written = m_spool->append(header);
            if (!written)
                m_result.logProblem = QStringLiteral("%1 cannot be written: %2")
                                          .arg(m_logFile, qt_error_string(int(GetLastError())));
            m_spool->stopListening(m_receiver, written ? header : QByteArray());
            m_result.logFile = m_logFile;
        } else {
            m_spool->stopListening(m_receiver, {});
            m_spool->undo();
        }
        m_spool.reset();
    } else if (m_output == ProgramOutput::Receiver && !m_logFile.isEmpty() &&
               m_process->state() != QProcess::NotRunning) {
        m_result.logFile = m_logFile;
        m_result.logProblem = m_logProblem;
    }
#else
    Q_UNUSED(waited);
#endif
    if (m_output == ProgramOutput::Receiver && !intoTheLog) {
        // The rest of what it wrote before the wait ended; from here on the receiver hears nothing.
        QProcess *process = m_process;
        QObject::disconnect(process, &QProcess::readyReadStandardOutput, nullptr, nullptr);
        QObject::disconnect(process, &QProcess::readyReadStandardError, nullptr, nullptr);
        if (const QByteArray rest = process->readAllStandardOutput(); !rest.isEmpty())
            m_receiver->programOutput(rest, false);
        if (const QByteArray rest = process->readAllStandardError(); !rest.isEmpty())
            m_receiver->programOutput(rest, true);
        // A program left running must never block on a full pipe.
        QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                         [process] { process->readAllStandardOutput(); });
        QObject::connect(process, &QProcess::readyReadStandardError, process,
                         [process] { process->readAllStandardError(); });
    }
#endif

    if (m_process->state() == QProcess::NotRunning) {
        m_result.finished = true;
        m_result.exitCode = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
    } else {
        m_process->setParent(leftRunning());
        QObject::connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    }
    return m_result;
}
