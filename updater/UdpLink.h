#pragma once

#include "update/protocol/UpdateLink.h"

#include <QHostAddress>
#include <QUdpSocket>

// The updater's UDP socket to one device address and port. Datagrams from anyone else are
// ignored.
class UdpLink : public UpdateLink {
public:
    UdpLink(const QHostAddress &device, quint16 port);

    // False with the system's reason in *error when the socket cannot be made ready.
    [[nodiscard]] bool open(QString *error);
    bool send(const QByteArray &datagram, QString *error) override;
    std::optional<QByteArray> receive(int timeoutMs) override;
    // Datagrams that came from another address or port, skipped.
    [[nodiscard]] int foreign() const { return m_foreign; }

private:
    QUdpSocket m_socket;
    QHostAddress m_device;
    quint16 m_port;
    int m_foreign = 0;
};
