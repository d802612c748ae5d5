#include "update/ProgramRun.h"

#include "update/OutputRelay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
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
#else
// Elsewhere the process object's own channels carry the output.
class ProgramRun::Pipes {};
#endif

ProgramRun::ProgramRun(const QString &program, const QStringList &arguments, ProgramOutput output,
                       ProgramOutputReceiver *receiver)
    : m_program(program),
      m_output(receiver ? output : (output == ProgramOutput::Receiver ? ProgramOutput::Hidden : output)),
      m_receiver(receiver), m_process(new QProcess) {
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_WIN)
    // A console program (the updater) would otherwise flash up a console window of its own; its
    // output still comes through the pipes.
    m_process->setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NO_WINDOW; });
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
        return false;
    }
    m_result.started = true;
    m_result.pid = m_process->processId();
#if defined(Q_OS_UNIX)
    if (m_pipes) {
        m_pipes->closeWriteEnds();
        m_pipes->listen(m_receiver);
    }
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

StartProgramResult ProgramRun::finish(std::chrono::milliseconds waited, const QString &logFile) {
#if defined(Q_OS_UNIX)
    if (m_pipes) {
        // The rest of what it wrote before the wait ended; from here on the receiver hears nothing.
        m_pipes->stopListening(m_receiver);
        if (m_process->state() != QProcess::NotRunning) {
            // A program left running writes on into the log, through a relay that outlives us.
            const auto [out, err] = m_pipes->release();
            const QByteArray header =
                QStringLiteral("--- %1: %2 (process %3) still running after %4 s; its further output:\n")
                    .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                         QDir::toNativeSeparators(m_program))
                    .arg(m_result.pid)
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(waited).count())
                    .toUtf8();
            m_result.logFile = logFile;
            if (QString problem; !OutputRelay::start(out, err, logFile, header, &problem))
                m_result.logProblem = problem;
        }
    }
#else
    Q_UNUSED(waited);
    Q_UNUSED(logFile);
    if (m_output == ProgramOutput::Receiver) {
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
