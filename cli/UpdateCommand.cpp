// talvencfg-cli update: the Update Device step without a window.
#include "cli/CliCommand.h"
#include "history/UpdateHistory.h"

#include "image/PreparedImage.h"
#include "ping/DevicePing.h"
#include "ping/ValidIP.h"
#include "texts/LanguageTable.h"
#include "update/ProgramRun.h"
#include "update/UpdaterCall.h"

#include <QDir>

#include <chrono>
#include <cstdio>

namespace {

// In the configuration's folder, as the window's: what an updater left running writes after the wait.
const QString UpdaterLogName = QStringLiteral("updater.log");

// The updater's output, byte for byte and as it comes, on this program's own standard output and
// error.
class TerminalReceiver : public ProgramOutputReceiver {
public:
    void programOutput(const QByteArray &bytes, bool standardError) override {
        std::FILE *stream = standardError ? stderr : stdout;
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
        std::fflush(stream);
    }
};

// The message of a configuration that is not ready: the window's words where it is the
// configuration's fault, the command line's own for the lock and the file.
QString notReady(const AppPaths &paths, const PreparedImage &prepared) {
    switch (prepared.outcome) {
    case PreparedImage::Outcome::Refused:
    case PreparedImage::Outcome::BuildFailed:
        return prepared.message;
    case PreparedImage::Outcome::WriteFailed:
        return QStringLiteral("cannot write %1: %2")
            .arg(QDir::toNativeSeparators(paths.bankBinFile()), prepared.error);
    case PreparedImage::Outcome::Busy:
    case PreparedImage::Outcome::LockFailed:
    case PreparedImage::Outcome::Ready:
        break;
    }
    return prepared.error;
}

} // namespace

namespace Cli {

int update(const Invocation &invocation) {
    const AppPaths &paths = invocation.paths;
    QString error;
    QString address; // the runner has checked it, and the wait
    (void)deviceAddress(LanguageTable::english(), invocation.value(Options::Address), &address, &error);
    const std::chrono::milliseconds limit =
        invocation.isSet(Options::Wait) ? std::chrono::seconds(invocation.value(Options::Wait).toInt())
                                        : StartProgramLimit;

    // Both dialogs' checks, then bank.bin from the state checked, as Update Device.
    const PreparedImage prepared =
        prepareDeviceImage(paths, ConfigLock::CommandWait, LanguageTable::english());
    if (!prepared.ready())
        return fail(notReady(paths, prepared), ExitCode::Failed);
    out() << "wrote " << QDir::toNativeSeparators(paths.bankBinFile()) << Qt::endl;

    if (!invocation.isSet(Options::NoPing)) {
        QString message;
        if (pingDevice(address, &message) != PingOutcome::Found)
            return fail(message, ExitCode::PingFailed);
        out() << message << Qt::endl;
    }

    const bool fwWrite = invocation.isSet(Options::FwWrite);
    const bool fwRead = invocation.isSet(Options::FwRead);
    const bool cfgWrite = invocation.isSet(Options::CfgWrite);
    const bool cfgRead = invocation.isSet(Options::CfgRead);
    const bool anyOption = fwWrite || fwRead || cfgWrite || cfgRead;
    const UpdateOptions options =
        anyOption ? UpdateOptions{fwWrite, fwRead, cfgWrite, cfgRead} : UpdateOptions{};
    const UpdaterCall call = buildUpdaterCall(paths, address, options);
    TerminalReceiver receiver;
    const QString log = AppPaths::join(paths.projectDir, UpdaterLogName);
    ProgramRun updater(call.program, call.arguments, ProgramOutput::Receiver, &receiver, log);
    if (!updater.start(&error))
        return fail(QStringLiteral("cannot start %1: %2").arg(QDir::toNativeSeparators(call.program), error),
                    ExitCode::Failed);
    updater.wait(limit);
    const StartProgramResult result = updater.finish(limit);
    // The history keeps how it ended, as Update Device's does; a history that cannot take it is
    // told, not a failure of the update.
    if (QString why; !recordUpdate(paths, address, options, result, ConfigLock::CommandWait, &why))
        err() << "talvencfg-cli: " << why << Qt::endl;
    if (!result.finished) {
        // A firmware write may be under way: ending the updater would leave the device half
        // written. It runs on by itself, its output going into the log.
        out() << "the update is still running: the updater (process " << result.pid
              << ") has not ended within " << std::chrono::duration_cast<std::chrono::seconds>(limit).count()
              << " s";
        if (result.logProblem.isEmpty() && !result.logFile.isEmpty())
            out() << "; its further output goes to " << QDir::toNativeSeparators(result.logFile);
        out() << Qt::endl;
        // Where the log cannot take it, its further output is not kept.
        if (!result.logProblem.isEmpty() || result.logFile.isEmpty())
            fail(
                QStringLiteral("the updater's further output is lost%1")
                    .arg(result.logProblem.isEmpty() ? QString() : QStringLiteral(": ") + result.logProblem));
        return ExitCode::StillRunning;
    }
    if (result.exitCode < 0)
        return fail(QStringLiteral("the updater crashed"), ExitCode::Failed);
    if (result.exitCode != ExitCode::Done)
        err() << "talvencfg-cli: the update failed: the updater ended with code " << result.exitCode
              << Qt::endl;
    return result.exitCode;
}

} // namespace Cli
