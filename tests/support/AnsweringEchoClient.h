#pragma once

#include "ping/EchoClient.h"

#include <QTimer>

// An echo client that answers every echo at once, for tests that need a device found. `now`
// counts the answers, so that it can serve as the ping loop's clock.
class AnsweringEchoClient : public EchoClient {
public:
    qint64 now = 0;
    bool send(const QString &, const QByteArray &, QString *) override {
        QTimer::singleShot(0, this, [this] {
            ++now;
            emit replied(64);
        });
        return true;
    }
    void cancel() override {}
};
