#include "common/ui/StartProgram.h"

#include "common/ui/Messages.h"

#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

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

} // namespace

bool isWaitingForProgram() {
    return waiting;
}

StartProgramResult startProgram(QWidget *owner, const QString &program, const QStringList &arguments,
                                int outputMode, std::chrono::milliseconds limit,
                                ProgramOutputReceiver *receiver) {
    StartProgramResult result;
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    if (receiver) {
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, receiver] {
            receiver->programOutput(process->readAllStandardOutput(), false);
        });
        QObject::connect(process, &QProcess::readyReadStandardError, process, [process, receiver] {
            receiver->programOutput(process->readAllStandardError(), true);
        });
    } else if (outputMode == 0) {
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
