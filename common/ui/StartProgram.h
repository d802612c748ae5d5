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
};

constexpr std::chrono::milliseconds StartProgramLimit = std::chrono::seconds(150);

// startProgram: starts `program` with `arguments` (each one passed as it is, never through a
// shell) and waits until it ends or `limit` has passed; a program still running then is left
// running. `outputMode` 0 shows the program's output on the configurator's terminal, any other value
// starts it hidden (output discarded).
// While waiting, the windows keep repainting but take no input and cannot be closed, and the
// mouse shows the wait cursor. A program that cannot be started shows an error box with the
// system's reason, with `owner` as its parent.
StartProgramResult startProgram(QWidget *owner, const QString &program, const QStringList &arguments,
                                int outputMode, std::chrono::milliseconds limit = StartProgramLimit);

// True while startProgram waits.
bool isWaitingForProgram();
