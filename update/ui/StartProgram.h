#pragma once

#include "update/ProgramRun.h"

#include <QString>
#include <QStringList>

#include <chrono>

class QWidget;

// A program run from a window (ProgramRun): starts `program` with `arguments` and waits until it
// ends or `limit` has passed; a program still running then is left running, with a `receiver`
// its further output appended to `logFile`. While waiting, the windows keep repainting but take
// no input and cannot be closed, and the mouse shows the wait cursor; input given meanwhile is
// dropped, never handled after the wait. A program that cannot be started shows an error box
// with the system's reason, with `owner` as its parent.
StartProgramResult startProgram(QWidget *owner, const QString &program, const QStringList &arguments,
                                ProgramOutput output, std::chrono::milliseconds limit = StartProgramLimit,
                                ProgramOutputReceiver *receiver = nullptr, const QString &logFile = {});

// True while startProgram waits.
bool isWaitingForProgram();
