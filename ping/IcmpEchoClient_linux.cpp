#include "ping/IcmpEchoClient.h"

#include "files/BoundedFile.h"
#include "base/Error.h"
#include "texts/LanguageTable.h"
#include "ping/IcmpReply.h"
#include "ping/ValidIP.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint8 EchoRequest = 8;
constexpr int IcmpHeaderSize = 8;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString pingGroupRange() {
    QByteArray bytes;
    if (!BoundedFile::readFile(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"), 256, &bytes))
        return {};
    return QString::fromLatin1(bytes).simplified();
}

} // namespace

struct IcmpEchoClient::Private {
    int fd = -1;
    bool raw = false;
    quint16 id = 0;
    QByteArray data; // the echo's data, which its reply carries back
    quint16 nextId = quint16(::getpid());
    in_addr target{};
    QSocketNotifier *notifier = nullptr;
    QTimer timeout;

    void close() {
        timeout.stop();
        if (notifier) { // may be the sender of the signal being handled
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        notifier = nullptr;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // Opens the datagram socket, else the raw one; on failure *error says why neither worked, and
    // *refused whether the system refuses both to this user (rather than lacking resources).
    bool open(const LanguageTable &texts, QString *error, bool *refused) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = false;
        if (fd >= 0)
            return true;
        const int datagramError = errno;
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
        if (fd >= 0)
            return true;
        const int rawError = errno;
        const auto permission = [](int e) { return e == EACCES || e == EPERM; };
        *refused = permission(datagramError) && permission(rawError);
        QString reason = texts[TextId::PingNoSocket].arg(systemError(datagramError));
        const QString range = pingGroupRange();
        if (datagramError == EACCES && !range.isEmpty())
            reason += u' ' + texts[TextId::PingGroupRange].arg(range);
        reason += QStringLiteral(". ") + texts[TextId::PingRawSocket].arg(systemError(rawError));
        if (rawError == EPERM || rawError == EACCES)
            reason += u' ' + texts[TextId::PingRawCapability];
        return failWith(error, reason + u'.');
    }
};

IcmpEchoClient::IcmpEchoClient(QObject *parent) : EchoClient(parent), d(std::make_unique<Private>()) {
    d->timeout.setSingleShot(true);
    d->timeout.setInterval(ReceiveTimeoutMs);
    connect(&d->timeout, &QTimer::timeout, this, [this] {
        d->close();
        emit replied(0);
    });
}

IcmpEchoClient::~IcmpEchoClient() {
    d->close();
}

void IcmpEchoClient::cancel() {
    d->close();
}

bool IcmpEchoClient::send(const QString &host, const QByteArray &data, QString *error) {
    d->close();
    setNotAllowed(false);
    const QByteArray address = host.toLatin1();
    if (host != QString::fromLatin1(address) || ::inet_pton(AF_INET, address.constData(), &d->target) != 1)
        return failWith(error, texts()[TextId::PingNotAnAddress].arg(host));
    if (const std::optional<QString> reason = notADeviceReason(texts(), ntohl(d->target.s_addr)))
        return failWith(error, *reason);
    bool refused = false;
    const bool opened = d->open(texts(), error, &refused);
    setNotAllowed(refused);
    if (!opened)
        return false;

    // Each echo gets its own identifier, so that a late reply to an earlier one is not taken for it.
    d->id = d->nextId++;
    d->data = data;
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = char(EchoRequest);
    packet[4] = char(d->id >> 8);
    packet[5] = char(d->id & 0xFF);
    packet += data;
    const quint16 checksum = internetChecksum(packet); // the system fills it in on a datagram socket
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xFF);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = d->target;
    if (::sendto(d->fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to) < 0) {
        const int sendError = errno;
        d->close();
        return failWith(error, texts()[TextId::PingNotSent].arg(host, systemError(sendError)));
    }

    d->notifier = new QSocketNotifier(d->fd, QSocketNotifier::Read);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        for (;;) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t n =
                ::recvfrom(d->fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (n < 0)
                return; // nothing more queued; an error report (unreachable) simply means no reply
            const EchoExpectation expected{ntohl(d->target.s_addr), d->id, d->raw, d->data};
            if (const int bytes =
                    echoReplyLength(QByteArrayView(buffer, n), ntohl(from.sin_addr.s_addr), expected)) {
                d->close();
                emit replied(bytes);
                return;
            }
        }
    });
    d->timeout.start();
    return true;
}
