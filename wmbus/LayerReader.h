#pragma once
// The layers behind the link layer, read from the CI field on: at most one extended link layer
// (wmbus/ExtendedLinkLayer.cpp), at most one authentication and fragmentation layer
// (wmbus/AuthenticationLayer.cpp), then the transport header (wmbus/TransportHeader.cpp).

#include "wmbus/Telegram.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

class LayerReader {
public:
    LayerReader(Telegram *t, QString *error) : m_t(t), m_f(t->frame), m_error(error) {}

    [[nodiscard]] bool read(qsizetype ci);

private:
    static constexpr quint8 CiEllShort = 0x8C;   // CC, ACC
    static constexpr quint8 CiEllSession = 0x8D; // CC, ACC, SN (4), payload CRC (2)
    static constexpr quint8 CiEllAddress = 0x8E; // CC, ACC, M2 (2), A2 (6)
    static constexpr quint8 CiAfl = 0x90;

    static QString ciText(quint8 ci);
    static bool unsupported(Telegram *t, const QString &reason);

    // Fails unless count bytes follow the CI field at ci.
    bool need(qsizetype ci, qsizetype count, const char *what) const;

    // *next: the CI field that follows an unencrypted extended link layer; nothing when the layer
    // encrypts what follows (and then decides the security itself).
    bool readEll(qsizetype ci, std::optional<qsizetype> *next);
    // AFL.L, then the fields its control field (FCL) names: message control (MCL), key information
    // (KI), message counter (MCR), MAC, message length (ML).
    bool readAfl(qsizetype ci);
    bool readTransport(qsizetype ci);

    Telegram *m_t;
    QByteArrayView m_f;
    QString *m_error;
};
