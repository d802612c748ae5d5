#pragma once

#include "update/protocol/UpdateProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The device side of the update exchange, as the simulator plays it: takes a request, does it
// once, returns the reply. Kept contents are files in a folder, so that they outlive a restart
// and tests can compare them with what was sent.
class DeviceStore {
public:
    explicit DeviceStore(const QString &folder,
                         const QString &deviceName = QStringLiteral("TalvenGate simulator"));

    // Reads what an earlier run kept; missing files mean nothing kept.
    void load();
    [[nodiscard]] UpdateProtocol::Message handle(const UpdateProtocol::Message &request);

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
    QByteArray m_firmware;
    QByteArray m_configuration;
    Transfer m_transfer;
    // A repeated request (its reply was lost) gets the same reply without being done again.
    bool m_hasLast = false;
    UpdateProtocol::Message m_lastReply;
    QString m_lastEvent;
};
