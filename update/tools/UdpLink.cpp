#include "UdpLink.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>

UdpLink::UdpLink(const QHostAddress &device, quint16 port) : m_device(device), m_port(port) {}

QString UdpLink::open() {
    if (!m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return m_socket.errorString();
    return {};
}

bool UdpLink::send(const QByteArray &datagram) {
    return m_socket.writeDatagram(datagram, m_device, m_port) == datagram.size();
}

std::optional<QByteArray> UdpLink::receive(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram in = m_socket.receiveDatagram();
            if (in.senderAddress().isEqual(m_device, QHostAddress::TolerantConversion) &&
                in.senderPort() == m_port)
                return in.data();
        }
        if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
}
