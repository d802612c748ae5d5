#pragma once

#include <QByteArray>
#include <optional>

// The updater's way to the device: datagrams out, datagrams in. A UDP socket in the updater
// program; anything else in tests.
class UpdateLink {
public:
    virtual ~UpdateLink() = default;
    // False with nothing sent when the system refuses the datagram.
    virtual bool send(const QByteArray &datagram) = 0;
    // The next datagram that arrives within `timeoutMs`, or nothing.
    virtual std::optional<QByteArray> receive(int timeoutMs) = 0;
};
