#include "update/ui/StartProgram.h"

#include "widgets/Messages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>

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

} // namespace

bool isWaitingForProgram() {
    return waiting;
}

StartProgramResult startProgram(QWidget *owner, const QString &program, const QStringList &arguments,
                                ProgramOutput output, std::chrono::milliseconds limit,
                                ProgramOutputReceiver *receiver, const QString &logFile) {
    ProgramRun run(program, arguments, receiver ? ProgramOutput::Receiver : output, receiver, logFile);
    if (QString reason; !run.start(&reason)) {
        Messages::error(owner, QStringLiteral("%1\n%2").arg(program, reason));
        return {};
    }
    {
        InputBlocker blocker;
        QCoreApplication::instance()->installEventFilter(&blocker);
        const bool cursor = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (cursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        waiting = true;
        run.wait(limit);
        // Input still queued when the program ends is dropped too, never handled after the wait.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        waiting = false;
        if (cursor)
            QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(&blocker);
    }
    return run.finish(limit);
}
