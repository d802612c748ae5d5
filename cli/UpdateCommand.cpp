// talvencfg-cli update: the Update Device step without a window.
#include "cli/CliCommand.h"

#include "texts/LanguageTable.h"
#include "image/CreateBin.h"
#include "update/UpdaterCall.h"
#include "ping/DevicePing.h"
#include "ping/ValidIP.h"

#include <QProcess>

#include <chrono>

namespace {

// As long as the dialog waits for the updater.
constexpr std::chrono::milliseconds UpdaterLimit = std::chrono::seconds(150);

} // namespace

namespace Cli {

int update(const Invocation &invocation) {
    const AppPaths &paths = invocation.paths;
    QString error;
    QString address; // the runner has checked it
    (void)deviceAddress(LanguageTable::english(), invocation.value(Options::Address), &address, &error);

    {
        // bank.bin is built from one state of both files.
        ConfigLock lock(paths.projectDir);
        if (!lockConfiguration(&lock))
            return ExitCode::Failed;
        QByteArray image;
        if (!buildDeviceImage(paths, &image, &error))
            return fail(error, ExitCode::Failed);
        if (!saveDeviceImage(paths, image, &error))
            return fail(QStringLiteral("cannot write %1: %2").arg(paths.bankBinFile(), error),
                        ExitCode::Failed);
    }
    out() << "wrote " << paths.bankBinFile() << Qt::endl;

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
    QProcess updater;
    updater.setProgram(call.program);
    updater.setArguments(call.arguments);
    updater.setProcessChannelMode(QProcess::ForwardedChannels);
    updater.setInputChannelMode(QProcess::ForwardedInputChannel);
    updater.start();
    if (!updater.waitForStarted(-1))
        return fail(QStringLiteral("cannot start %1: %2").arg(call.program, updater.errorString()),
                    ExitCode::Failed);
    if (!updater.waitForFinished(int(UpdaterLimit.count()))) {
        // A script must not go on while an update may still be running: the updater is stopped.
        updater.kill();
        updater.waitForFinished(5000);
        return fail(QStringLiteral("the updater has not ended within %1 s; stopped it")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(UpdaterLimit).count()),
                    ExitCode::TimeLimit);
    }
    if (updater.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("the updater crashed"), ExitCode::Failed);
    if (updater.exitCode() != ExitCode::Done)
        err() << "talvencfg-cli: the update failed: the updater ended with code " << updater.exitCode()
              << Qt::endl;
    return updater.exitCode();
}

} // namespace Cli
