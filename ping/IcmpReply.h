#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// What an echo reply must carry to count for the echo that was sent.
struct EchoExpectation {
    quint32 target = 0; // the pinged address, host byte order
    quint16 id = 0;     // the identifier sent (checked on raw sockets; the system owns it otherwise)
    bool raw = false;   // the datagram starts with its IP header (raw socket)
    // The echo's data, which the reply must carry back unchanged: a reply forged without seeing the
    // request, or one to another echo, carries other data.
    QByteArrayView data;
};

// The length of the ICMP part of `datagram` when it is an echo reply from `sender` (host byte
// order) that answers the echo described by `expected` (its data unchanged), else 0. A reply
// counts only when its sender is the pinged address: any host can send echo replies, and a
// multicast or broadcast echo is answered by others.
[[nodiscard]] int echoReplyLength(QByteArrayView datagram, quint32 sender, const EchoExpectation &expected);

// The Internet checksum (RFC 1071) of `bytes`, as ICMP headers carry it.
[[nodiscard]] quint16 internetChecksum(QByteArrayView bytes);
