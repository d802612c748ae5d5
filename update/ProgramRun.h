#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QProcess;

// What became of a program started and waited for (ProgramRun, the windows' startProgram()).
struct StartProgramResult {
    bool started = false;  // false: it could not be started (the reason: ProgramRun::start())
    bool finished = false; // it ended within the limit
    int exitCode = -1;     // when finished
    qint64 pid = 0;        // when started
    // A program left running with a receiver: the log its further output goes to (empty: it is
    // dropped), and why that log cannot be written, if so.
    QString logFile;
    QString logProblem;
};

// How long the updater is waited for before it is left running on its own.
constexpr std::chrono::milliseconds StartProgramLimit = std::chrono::seconds(150);

// Where a started program's output goes.
enum class ProgramOutput {
    Terminal, // the configurator's own standard output and error
    Hidden,   // discarded
    Receiver, // to a ProgramOutputReceiver while it is waited for, then to a log
};

// Receives, while a program is waited for, what it writes.
class ProgramOutputReceiver {
public:
    virtual ~ProgramOutputReceiver() = default;
    // `bytes` as they came on standard output, or on standard error when `standardError`.
    virtual void programOutput(const QByteArray &bytes, bool standardError) = 0;
};

// One run of a program: started with its arguments as a list (never through a shell), with no
// standard input, waited for at most a limit, and left running after that. A program left running
// keeps its process object (destroying it would end the program) and, with a receiver, its output
// goes on into `logFile` so that the program never finds its output closed: on Unix through a
// relay that outlives the configurator (OutputRelay), on Windows by writing into the log from the
// start (see ProgramRun.cpp).
class ProgramRun {
public:
    // `receiver` is used with ProgramOutput::Receiver only, and must outlive the run's wait;
    // `logFile` (with a receiver) takes the output of a program left running.
    ProgramRun(const QString &program, const QStringList &arguments, ProgramOutput output,
               ProgramOutputReceiver *receiver = nullptr, const QString &logFile = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // False with the system's reason in *error when the program could not be started.
    [[nodiscard]] bool start(QString *error);
    // Runs the event loop until the program ends or `limit` has passed.
    void wait(std::chrono::milliseconds limit);
    // After the wait: the result; a program still running is let go, its further output (with a
    // receiver) appended to the log.
    [[nodiscard]] StartProgramResult finish(std::chrono::milliseconds waited);

private:
    class Pipes;
    class LogSpool;
    QString m_program;
    ProgramOutput m_output;
    ProgramOutputReceiver *m_receiver;
    QString m_logFile;
    QString m_logProblem; // why the log was refused before the start (Windows)
    QProcess *m_process;
    std::unique_ptr<Pipes> m_pipes;
    std::unique_ptr<LogSpool> m_spool;
    StartProgramResult m_result;
};
