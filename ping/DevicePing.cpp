#include "ping/DevicePing.h"

#include "ping/IcmpEchoClient.h"
#include "ping/ValidIP.h"

#include <QEventLoop>

PingOutcome pingDevice(const QString &text, QString *message, const LanguageTable &texts) {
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
        break;
    case PingOutcome::NotFound:
        *message = texts[TextId::UpdateDeviceNotFound];
        break;
    case PingOutcome::NotAllowed:
        // The computer refuses, whatever the address: how to allow it, and the way without a ping.
        *message = pingNotAllowedText(texts) + QStringLiteral("\n(") + reason + u')';
        break;
    case PingOutcome::Failed:
        *message = texts[TextId::UpdateCheckAddress] + QLatin1Char('\n') + reason;
        break;
    }
    return outcome;
}
