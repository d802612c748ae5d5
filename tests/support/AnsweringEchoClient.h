#pragma once

#include "update/EchoClient.h"

#include <QTimer>

// An echo client that answers every echo at once, for tests that need a device found.
class AnsweringEchoClient : public EchoClient {
public:
    bool send(const QString &, const QByteArray &, QString *) override {
        QTimer::singleShot(0, this, [this] { emit replied(64); });
        return true;
    }
    void cancel() override {}
};
