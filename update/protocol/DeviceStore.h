#pragma once

#include "update/protocol/UpdateProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The device side of the update exchange, as the simulator plays it: takes a request, does it
// once, returns the reply. Kept contents are files in a folder, so that they outlive a restart
// and tests can compare them with what was sent.
class DeviceStore {
public:
    explicit DeviceStore(const QString &folder,
                         const QString &deviceName = QStringLiteral("TalvenGate simulator"));

    // The most replies remembered for repeated requests.
    static constexpr int ReplyCacheSize = 64;

    // Reads what an earlier run kept; missing files mean nothing kept. False when a file is there
    // but refused (a symbolic link, too large, unreadable), with the reasons in *error; the
    // files that are fine are kept even then.
    [[nodiscard]] bool load(QString *error);
    // The reply to `request` from `sender` (any number that tells senders apart, such as address
    // and port), or nothing when the datagram must go unanswered: a reply is never answered, so
    // that two devices, or a device and its own forged address, cannot answer each other for ever.
    [[nodiscard]] std::optional<UpdateProtocol::Message> handle(const UpdateProtocol::Message &request,
                                                                quint64 sender = 0);
    // Test-facing: how many replies are remembered now.
    [[nodiscard]] int cachedReplies() const { return int(m_replies.size()); }

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QByteArray stored(UpdateProtocol::Target target) const;
    [[nodiscard]] static QString fileName(UpdateProtocol::Target target); // "simTalven.sim", "bank.bin"
    // The last content kept, for the simulator's log ("" when none yet).
    [[nodiscard]] QString lastEvent() const { return m_lastEvent; }

private:
    UpdateProtocol::Message perform(const UpdateProtocol::Message &request);
    UpdateProtocol::Message commit(const UpdateProtocol::Message &request);

    struct Transfer {
        bool active = false;
        quint32 session = 0;
        UpdateProtocol::Target target = UpdateProtocol::Target::None;
        QByteArray content;
        QList<bool> received;
    };

    QString m_folder;
    QString m_deviceName;
    // A repeated request (its reply was lost) gets the same reply without being done again. The
    // key is everything that makes two requests the same one.
    struct CachedReply {
        quint64 sender = 0;
        quint32 session = 0;
        quint32 sequence = 0;
        UpdateProtocol::Type type = UpdateProtocol::Type::Hello;
        UpdateProtocol::Target target = UpdateProtocol::Target::None;
        quint32 value = 0;
        UpdateProtocol::Message reply;
    };

    void keep(UpdateProtocol::Target target, const QByteArray &content);

    QByteArray m_firmware;
    QByteArray m_configuration;
    // The contents' CRC-32, computed once when they are kept: Info must stay cheap.
    quint32 m_firmwareCrc = 0;
    quint32 m_configurationCrc = 0;
    Transfer m_transfer;
    QList<CachedReply> m_replies; // oldest first, at most ReplyCacheSize
    QString m_lastEvent;
};
