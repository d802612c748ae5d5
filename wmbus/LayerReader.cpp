// The order of the layers behind the CI field, and what their readers share: the check that a
// layer's bytes are there, the CI field's name in a reason, a security this program does not open.
#include "wmbus/LayerReader.h"

#include "base/Error.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/TelegramBytes.h"

using TelegramBytes::at;

QString LayerReader::ciText(quint8 ci) {
    return QStringLiteral("CI ") + MeterIdentity::hexText(ci, 2);
}

bool LayerReader::unsupported(Telegram *t, const QString &reason) {
    t->security = TelegramSecurity::Unsupported;
    t->unsupportedReason = reason;
    return true;
}

bool LayerReader::read(qsizetype ci) {
    bool ellSeen = false;
    for (;;) {
        if (ci == m_f.size()) // a layer without anything behind it: no data, so nothing encrypted
            return true;
        const quint8 code = at(m_f, ci);
        const bool isEll = code == CiEllShort || code == CiEllSession || code == CiEllAddress;
        if (isEll && !ellSeen && !m_t->afl.present) {
            ellSeen = true;
            std::optional<qsizetype> next;
            if (!readEll(ci, &next))
                return false;
            if (!next)
                return true;
            ci = *next;
        } else if (code == CiAfl && !m_t->afl.present) {
            if (!readAfl(ci))
                return false;
            if (m_t->security == TelegramSecurity::Unsupported)
                return true;
            ci = m_t->afl.tplOffset;
        } else {
            return readTransport(ci);
        }
    }
}

bool LayerReader::need(qsizetype ci, qsizetype count, const char *what) const {
    if (ci + 1 + count <= m_f.size())
        return true;
    return failWith(m_error, QStringLiteral("the telegram ends inside its %1 (%2 needs %3 more bytes)")
                                 .arg(QLatin1String(what), ciText(at(m_f, ci)))
                                 .arg(ci + 1 + count - m_f.size()));
}
