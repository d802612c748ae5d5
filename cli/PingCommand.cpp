// talvencfg-cli ping ADDRESS: the Update Device dialog's connection test, without a window.
#include "cli/CliCommand.h"

#include "common/LanguageTable.h"
#include "update/IcmpEchoClient.h"
#include "update/PingLoop.h"
#include "update/ValidIP.h"

#include <QEventLoop>

namespace Cli {

int runPing(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Test the connection to a device as the Update Device dialog does: echoes until two "
                       "are answered or 10 s have passed. Exit code 0 found, 1 not found, 2 error."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("the device's IPv4 address"));
    int exitCode = 0;
    if (!parseArguments(parser, args, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("ping takes one ADDRESS"));

    QString message;
    const int result = pingDevice(parser.positionalArguments().constFirst(), &message);
    out() << message << '\n';
    return result;
}

int pingDevice(const QString &text, QString *message) {
    LanguageTable texts; // the English texts of the dialog's result label
    texts.loadDefaults();
    QString address;
    QString reason;
    PingOutcome outcome = PingOutcome::Failed;
    if (deviceAddress(text, &address, &reason)) {
        IcmpEchoClient client;
        PingLoop loop(&client);
        QEventLoop wait;
        QObject::connect(&loop, &PingLoop::finished, &wait, [&](PingOutcome result, const QString &why) {
            outcome = result;
            reason = why;
            wait.quit();
        });
        loop.start(address);
        if (loop.isRunning())
            wait.exec();
    }
    switch (outcome) {
    case PingOutcome::Found:
        *message = texts[TextId::UpdateDeviceFound];
        return 0;
    case PingOutcome::NotFound:
        *message = texts[TextId::UpdateDeviceNotFound];
        return 1;
    case PingOutcome::Failed:
        break;
    }
    *message = texts[TextId::UpdateCheckAddress] + QLatin1Char('\n') + reason;
    return 2;
}

} // namespace Cli
