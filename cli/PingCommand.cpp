// talvencfg-cli ping ADDRESS: the Update Device dialog's connection test, without a window.
#include "cli/CliCommand.h"

#include "texts/LanguageTable.h"
#include "ping/IcmpEchoClient.h"
#include "ping/PingLoop.h"
#include "ping/ValidIP.h"

#include <QEventLoop>

namespace Cli {

int ping(const Invocation &invocation) {
    QString message;
    const int result = pingDevice(invocation.arguments.constFirst(), &message);
    out() << message << '\n';
    return result;
}

int pingDevice(const QString &text, QString *message) {
    const LanguageTable &texts = LanguageTable::english(); // the dialog's result label
    QString address;
    QString reason;
    PingOutcome outcome = PingOutcome::Failed;
    if (deviceAddress(texts, text, &address, &reason)) {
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
        return ExitCode::Done;
    case PingOutcome::NotFound:
        *message = texts[TextId::UpdateDeviceNotFound];
        return ExitCode::Failed;
    case PingOutcome::NotAllowed:
        // The computer refuses, whatever the address: how to allow it, and the way without a ping.
        *message = pingNotAllowedText(texts) + QStringLiteral("\n(") + reason + u')';
        return ExitCode::Usage;
    case PingOutcome::Failed:
        break;
    }
    *message = texts[TextId::UpdateCheckAddress] + QLatin1Char('\n') + reason;
    return ExitCode::Usage;
}

} // namespace Cli
