#pragma once

#include "update/protocol/UpdateProtocol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The device side of the update exchange, as the simulator plays it: takes a request, does it
// once, returns the reply. Kept contents are files in a folder, so that they outlive a restart
// and tests can compare them with what was sent. A transfer belongs to the sender that began it
// until it ends, or until that sender has been silent for TransferTimeoutMs; each sender's
// recent replies are remembered apart from the others'.
class DeviceStore {
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    explicit DeviceStore(const QString &folder,
                         const QString &deviceName = QStringLiteral("TalvenGate simulator"));

    // The most replies remembered per sender for its repeated requests: the updater asks one
    // thing at a time, so only its latest few can come again.
    static constexpr int RepliesPerSender = 16;
    // The most senders whose replies are remembered; beyond it the longest silent one is
    // forgotten, never the sender of the current or the latest transfer.
    static constexpr int CachedSenders = 256;
    // A transfer whose sender has sent nothing for this long may be taken over by another Begin.
    // Longer than one request of the updater with all its repeats (3 s).
    static constexpr int TransferTimeoutMs = 5000;

    // Reads what an earlier run kept; missing files mean nothing kept. False when a file is there
    // but refused (a symbolic link, too large, unreadable), with the reasons in *error; the
    // files that are fine are kept even then.
    [[nodiscard]] bool load(QString *error);
    // The reply to `request` from `sender` (any number that tells senders apart, such as address
    // and port), or nothing when the datagram must go unanswered: a reply is never answered, so
    // that two devices, or a device and its own forged address, cannot answer each other for ever.
    [[nodiscard]] std::optional<UpdateProtocol::Message> handle(const UpdateProtocol::Message &request,
                                                                quint64 sender = 0);
    // Test-facing: how many replies are remembered now, of all senders.
    [[nodiscard]] int cachedReplies() const;
    // Test-facing: how many senders' replies are remembered now.
    [[nodiscard]] int cachedSenders() const { return int(m_replies.size()); }
    // Test-facing: replaces the monotonic clock the transfer's time-out is measured with.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QByteArray stored(UpdateProtocol::Target target) const;
    [[nodiscard]] static QString fileName(UpdateProtocol::Target target); // "simTalven.sim", "bank.bin"
    // The last content kept, for the simulator's log ("" when none yet).
    [[nodiscard]] QString lastEvent() const { return m_lastEvent; }

private:
    UpdateProtocol::Message perform(const UpdateProtocol::Message &request, quint64 sender, qint64 now);
    UpdateProtocol::Message commit(const UpdateProtocol::Message &request);
    // A Data or End of `sender` that belongs to the transfer under way.
    [[nodiscard]] bool ofTransfer(const UpdateProtocol::Message &request, quint64 sender) const;
    void remember(quint64 sender, const UpdateProtocol::Message &request, const UpdateProtocol::Message &reply);

    struct Transfer {
        bool active = false;
        quint64 owner = 0;     // the sender that began it
        qint64 lastHeard = 0;  // when the owner last sent anything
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
    // The owner of the latest transfer: its End's reply may be asked for again after the end.
    quint64 m_lastOwner = 0;
    struct SenderReplies {
        QList<CachedReply> replies; // oldest first, at most RepliesPerSender
        quint64 lastUse = 0;        // m_uses when the sender last sent
    };
    QHash<quint64, SenderReplies> m_replies; // at most CachedSenders
    quint64 m_uses = 0;
    Clock m_clock;
    QString m_lastEvent;
};
