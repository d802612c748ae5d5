#include "UdpLink.h"

#include "base/Error.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>

UdpLink::UdpLink(const QHostAddress &device, quint16 port) : m_device(device), m_port(port) {}

bool UdpLink::open(QString *error) {
    if (!m_socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return failWith(error, m_socket.errorString());
    return true;
}

bool UdpLink::send(const QByteArray &datagram, QString *error) {
    if (m_socket.writeDatagram(datagram, m_device, m_port) != datagram.size())
        return failWith(error, m_socket.errorString());
    return true;
}

std::optional<QByteArray> UdpLink::receive(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram in = m_socket.receiveDatagram();
            if (in.senderAddress().isEqual(m_device, QHostAddress::TolerantConversion) &&
                in.senderPort() == m_port)
                return in.data();
            ++m_foreign;
        }
        if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
    }
}
