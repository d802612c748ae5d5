#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The updater's way to the device: datagrams out, datagrams in. A UDP socket in the updater
// program; anything else in tests.
class UpdateLink {
public:
    virtual ~UpdateLink() = default;
    // False with nothing sent, and the system's reason in *error, when the system refuses the datagram.
    [[nodiscard]] virtual bool send(const QByteArray &datagram, QString *error) = 0;
    // The next datagram that arrives within `timeoutMs`, or nothing.
    [[nodiscard]] virtual std::optional<QByteArray> receive(int timeoutMs) = 0;
};
