#pragma once

#include "ping/EchoClient.h"

#include <memory>

// The system's ICMP echo, without administrator rights. On Linux an unprivileged ICMP datagram
// socket, else a raw ICMP socket where the process may open one; on Windows the system's ICMP
// helper functions. Replies are awaited through the event loop, never by blocking.
class IcmpEchoClient : public EchoClient {
    Q_OBJECT
public:
    explicit IcmpEchoClient(QObject *parent = nullptr);
    ~IcmpEchoClient() override;

    bool send(const QString &host, const QByteArray &data, QString *error) override;
    void cancel() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
