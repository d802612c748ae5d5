// talvencfg-cli update: the Update Device step without a window.
#include "cli/CliCommand.h"

#include "image/CreateBin.h"
#include "update/UpdaterCall.h"
#include "update/ValidIP.h"

#include <QProcess>

#include <chrono>

namespace {

// As long as the dialog waits for the updater.
constexpr std::chrono::milliseconds UpdaterLimit = std::chrono::seconds(150);

enum ExitCode { PingFailed = 3, TimeLimit = 4 };

} // namespace

namespace Cli {

int runUpdate(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Build and save the configuration's bin/bank.bin as Update Device does, test the connection "
        "(unless --no-ping), then run the updater beside this program with the dialog's arguments, its "
        "output passed through. Without an option of the four, all four are done, as the dialog's boxes "
        "start. Exit code: the updater's, or 1 when bank.bin cannot be built, 3 when the ping fails, 4 when "
        "the updater has not ended within 150 s (it is stopped)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("CONFIG"), QStringLiteral("the configuration"));
    const QCommandLineOption addressOption(QStringLiteral("address"),
                                           QStringLiteral("the device's IPv4 address"), QStringLiteral("A"));
    const QCommandLineOption fwWrite(QStringLiteral("fw-write"), QStringLiteral("write the firmware"));
    const QCommandLineOption fwRead(QStringLiteral("fw-read"), QStringLiteral("read the firmware back"));
    const QCommandLineOption cfgWrite(QStringLiteral("cfg-write"), QStringLiteral("write bank.bin"));
    const QCommandLineOption cfgRead(QStringLiteral("cfg-read"), QStringLiteral("read bank.bin back"));
    const QCommandLineOption noPing(QStringLiteral("no-ping"), QStringLiteral("skip the connection test"));
    parser.addOptions({addressOption, fwWrite, fwRead, cfgWrite, cfgRead, noPing});
    if (int exitCode = 0; !parseArguments(parser, args, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1 || !parser.isSet(addressOption))
        return fail(QStringLiteral("update: say 'CONFIG --address A'"));

    QString error;
    QString address;
    if (!deviceAddress(parser.value(addressOption), &address, &error))
        return fail(QStringLiteral("update: --address %1: %2").arg(parser.value(addressOption), error));
    AppPaths paths;
    if (!resolveConfiguration(parser.positionalArguments().constFirst(), &paths, &error))
        return fail(error, 1);

    QByteArray image;
    if (!buildDeviceImage(paths, &image, &error))
        return fail(error, 1);
    if (!saveDeviceImage(paths, image, &error))
        return fail(QStringLiteral("cannot write %1: %2").arg(paths.bankBinFile(), error), 1);
    out() << "wrote " << paths.bankBinFile() << Qt::endl;

    if (!parser.isSet(noPing)) {
        QString message;
        if (pingDevice(address, &message) != 0)
            return fail(message, PingFailed);
        out() << message << Qt::endl;
    }

    const bool anyOption =
        parser.isSet(fwWrite) || parser.isSet(fwRead) || parser.isSet(cfgWrite) || parser.isSet(cfgRead);
    const UpdateOptions options = anyOption ? UpdateOptions{parser.isSet(fwWrite), parser.isSet(fwRead),
                                                            parser.isSet(cfgWrite), parser.isSet(cfgRead)}
                                            : UpdateOptions{};
    const UpdaterCall call = buildUpdaterCall(paths, address, options);
    QProcess updater;
    updater.setProgram(call.program);
    updater.setArguments(call.arguments);
    updater.setProcessChannelMode(QProcess::ForwardedChannels);
    updater.setInputChannelMode(QProcess::ForwardedInputChannel);
    updater.start();
    if (!updater.waitForStarted(-1))
        return fail(QStringLiteral("cannot start %1: %2").arg(call.program, updater.errorString()), 1);
    if (!updater.waitForFinished(int(UpdaterLimit.count()))) {
        // A script must not go on while an update may still be running: the updater is stopped.
        updater.kill();
        updater.waitForFinished(5000);
        return fail(QStringLiteral("the updater has not ended within %1 s; stopped it")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(UpdaterLimit).count()),
                    TimeLimit);
    }
    if (updater.exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("the updater crashed"), 1);
    if (updater.exitCode() != 0)
        err() << "talvencfg-cli: the update failed: the updater ended with code " << updater.exitCode()
              << Qt::endl;
    return updater.exitCode();
}

} // namespace Cli
