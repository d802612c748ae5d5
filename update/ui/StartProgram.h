#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

class QWidget;

// What became of a program started by startProgram.
struct StartProgramResult {
    bool started = false;  // false: the error box with the system's reason was shown
    bool finished = false; // it ended within the limit
    int exitCode = -1;     // when finished
    qint64 pid = 0;        // when started
    // A program left running with a receiver: the log its further output goes to (empty: it is
    // dropped), and why that log cannot be written, if so.
    QString logFile;
    QString logProblem;
};

constexpr std::chrono::milliseconds StartProgramLimit = std::chrono::seconds(150);

// Receives, while startProgram waits, what the program writes.
class ProgramOutputReceiver {
public:
    virtual ~ProgramOutputReceiver() = default;
    // `bytes` as they came on standard output, or on standard error when `standardError`.
    virtual void programOutput(const QByteArray &bytes, bool standardError) = 0;
};

// startProgram: starts `program` with `arguments` (each one passed as it is, never through a
// shell) and waits until it ends or `limit` has passed; a program still running then is left
// running. `outputMode` 0 shows the program's output on the configurator's terminal, any other value
// starts it hidden (output discarded); with a `receiver`, the output goes to it instead, up to the
// end of the wait; what a program left running writes later is appended to `logFile` by a relay
// that outlives this program, so that the program never finds its output closed.
// While waiting, the windows keep repainting but take no input and cannot be closed, and the
// mouse shows the wait cursor; input given meanwhile is dropped, never handled after the wait. A
// program that cannot be started shows an error box with the system's reason, with `owner` as its
// parent.
StartProgramResult startProgram(QWidget *owner, const QString &program, const QStringList &arguments,
                                int outputMode, std::chrono::milliseconds limit = StartProgramLimit,
                                ProgramOutputReceiver *receiver = nullptr, const QString &logFile = {});

// True while startProgram waits.
bool isWaitingForProgram();
