// The Windows echo: the system's ICMP helper functions, completed through an event so that the
// window is never blocked. Built on Windows only.
#include "ping/IcmpEchoClient.h"

#include "base/Error.h"
#include "texts/LanguageTable.h"
#include "ping/ValidIP.h"

#ifdef Q_OS_WIN

#include <QTimer>

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <winternl.h> // IO_STATUS_BLOCK, which icmpapi.h names
#include <icmpapi.h>
// clang-format on

struct IcmpEchoClient::Private {
    HANDLE icmp = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    // The event is looked at every few milliseconds rather than waited for through the thread
    // pool (QWinEventNotifier): Wine's thread pool fails an assertion of its own once the echo
    // is answered, and the answer needs no sooner notice.
    QTimer *poll = nullptr;
    QByteArray request;
    QByteArray replies;
    ULONG target = 0; // network byte order

    void close() {
        if (poll) { // may be the sender of the signal being handled
            poll->stop();
            poll->deleteLater();
        }
        poll = nullptr;
        if (icmp != INVALID_HANDLE_VALUE)
            IcmpCloseHandle(icmp); // also ends a pending request
        icmp = INVALID_HANDLE_VALUE;
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
};

IcmpEchoClient::IcmpEchoClient(QObject *parent) : EchoClient(parent), d(std::make_unique<Private>()) {}

IcmpEchoClient::~IcmpEchoClient() {
    d->close();
}

void IcmpEchoClient::cancel() {
    d->close();
}

bool IcmpEchoClient::send(const QString &host, const QByteArray &data, QString *error) {
    d->close();
    IN_ADDR address{};
    if (InetPtonW(AF_INET, reinterpret_cast<const wchar_t *>(host.utf16()), &address) != 1)
        return failWith(error, texts()[TextId::PingNotAnAddress].arg(host));
    if (const std::optional<QString> reason = notADeviceReason(texts(), ntohl(address.S_un.S_addr)))
        return failWith(error, *reason);
    d->target = address.S_un.S_addr;
    d->icmp = IcmpCreateFile();
    if (d->icmp == INVALID_HANDLE_VALUE)
        return failWith(error, texts()[TextId::PingNotSent].arg(host, qt_error_string(int(GetLastError()))));
    d->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    d->request = data;
    d->replies = QByteArray(int(sizeof(ICMP_ECHO_REPLY) + data.size() + 8 + sizeof(IO_STATUS_BLOCK)), '\0');
    const DWORD sent = IcmpSendEcho2(d->icmp, d->event, nullptr, nullptr, address.S_un.S_addr,
                                     d->request.data(), WORD(d->request.size()), nullptr, d->replies.data(),
                                     DWORD(d->replies.size()), ReceiveTimeoutMs);
    if (sent == 0 && GetLastError() != ERROR_IO_PENDING) {
        const DWORD sendError = GetLastError();
        d->close();
        return failWith(error, texts()[TextId::PingNotSent].arg(host, qt_error_string(int(sendError))));
    }
    d->poll = new QTimer;
    d->poll->setInterval(10);
    connect(d->poll, &QTimer::timeout, this, [this] {
        if (WaitForSingleObject(d->event, 0) != WAIT_OBJECT_0)
            return;
        int bytes = 0;
        if (IcmpParseReplies(d->replies.data(), DWORD(d->replies.size())) > 0) {
            const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(d->replies.constData());
            // Only the pinged host's own answer counts.
            if (reply->Status == IP_SUCCESS && reply->Address == d->target)
                bytes = 8 + reply->DataSize; // ICMP header and data, as counted on Linux
        }
        d->close();
        emit replied(bytes);
    });
    d->poll->start();
    return true;
}

#endif
