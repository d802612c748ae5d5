#include "update/ui/StartProgram.h"

#include "update/OutputRelay.h"
#include "widgets/Messages.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>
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

bool waiting = false;

// Swallows user input and close requests for every window while a program runs.
class InputBlocker : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

// Owner of the programs that outlive the wait. It is never destroyed, because destroying a
// QProcess ends its program; a program that ends later deletes its QProcess itself.
QObject *leftRunning() {
    static QObject *holder = new QObject;
    return holder;
}

#if defined(Q_OS_UNIX)
// The program's standard output and error as pipes of our own, rather than the process object's,
// so that their read ends can be handed on when the program outlives the wait (OutputRelay).
class OutputPipes {
public:
    OutputPipes() = default;
    OutputPipes(const OutputPipes &) = delete;
    OutputPipes &operator=(const OutputPipes &) = delete;
    ~OutputPipes() {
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
            QObject::connect(m_notifiers[channel].get(), &QSocketNotifier::activated, m_notifiers[channel].get(),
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
#endif

} // namespace

bool isWaitingForProgram() {
    return waiting;
}

StartProgramResult startProgram(QWidget *owner, const QString &program, const QStringList &arguments,
                                int outputMode, std::chrono::milliseconds limit,
                                ProgramOutputReceiver *receiver, const QString &logFile) {
    StartProgramResult result;
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
#if defined(Q_OS_WIN)
    // A console program (the updater) would otherwise flash up a console window of its own; its
    // output still comes through the pipes.
    process->setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
#if defined(Q_OS_UNIX)
    std::unique_ptr<OutputPipes> pipes;
    if (receiver) {
        pipes = std::make_unique<OutputPipes>();
        if (!pipes->open()) {
            delete process;
            Messages::error(owner, QStringLiteral("%1\n%2").arg(program, qt_error_string(errno)));
            return result;
        }
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->setChildProcessModifier(pipes->childSetup());
    } else if (outputMode == 0) {
#else
    if (receiver) {
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, receiver] {
            receiver->programOutput(process->readAllStandardOutput(), false);
        });
        QObject::connect(process, &QProcess::readyReadStandardError, process, [process, receiver] {
            receiver->programOutput(process->readAllStandardError(), true);
        });
    } else if (outputMode == 0) {
#endif
        process->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    process->start();
    if (!process->waitForStarted(-1)) {
        const QString reason = process->errorString();
        delete process;
        Messages::error(owner, QStringLiteral("%1\n%2").arg(program, reason));
        return result;
    }
    result.started = true;
    result.pid = process->processId();
#if defined(Q_OS_UNIX)
    if (pipes) {
        pipes->closeWriteEnds();
        pipes->listen(receiver);
    }
#endif

    if (process->state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        InputBlocker blocker;
        QCoreApplication::instance()->installEventFilter(&blocker);
        const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (cursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        waiting = true;
        timer.start(limit);
        if (process->state() != QProcess::NotRunning)
            loop.exec();
        // Input still queued when the program ends is dropped too, never handled after the wait.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        waiting = false;
        if (cursor)
            QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(&blocker);
    }

#if defined(Q_OS_UNIX)
    if (pipes) {
        // The rest of what it wrote before the wait ended; from here on the receiver hears nothing.
        pipes->stopListening(receiver);
        if (process->state() != QProcess::NotRunning) {
            // A program left running writes on into the log, through a relay that outlives us.
            const auto [out, err] = pipes->release();
            const QByteArray header =
                QStringLiteral("--- %1: %2 (process %3) still running after %4 s; its further output:\n")
                    .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QDir::toNativeSeparators(program))
                    .arg(result.pid)
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count())
                    .toUtf8();
            result.logFile = logFile;
            if (QString problem; !OutputRelay::start(out, err, logFile, header, &problem))
                result.logProblem = problem;
        }
    }
#else
    if (receiver) {
        // The rest of what it wrote before the wait ended; from here on the receiver hears nothing.
        QObject::disconnect(process, &QProcess::readyReadStandardOutput, nullptr, nullptr);
        QObject::disconnect(process, &QProcess::readyReadStandardError, nullptr, nullptr);
        if (const QByteArray rest = process->readAllStandardOutput(); !rest.isEmpty())
            receiver->programOutput(rest, false);
        if (const QByteArray rest = process->readAllStandardError(); !rest.isEmpty())
            receiver->programOutput(rest, true);
        // A program left running must never block on a full pipe.
        QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                         [process] { process->readAllStandardOutput(); });
        QObject::connect(process, &QProcess::readyReadStandardError, process,
                         [process] { process->readAllStandardError(); });
    }
#endif

    if (process->state() == QProcess::NotRunning) {
        result.finished = true;
        result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        delete process;
    } else {
        process->setParent(leftRunning());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    return result;
}
