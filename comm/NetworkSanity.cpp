#include "comm/NetworkSanity.h"

#include "base/ListQuestion.h"
#include "base/ReadIntegerText.h"
#include "texts/LanguageTable.h"

#include <bit>
#include <optional>

namespace {

// The four octets as one number, or nothing when one of them is no octet.
std::optional<quint32> addressValue(const QStringList &octets) {
    if (octets.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString &octet : octets) {
        const int v = readIntegerText(octet, -1);
        if (v < 0 || v > 255)
            return std::nullopt;
        value = (value << 8) | quint32(v);
    }
    return value;
}

QString dotted(quint32 value) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

} // namespace

QList<NetworkWarning> networkWarnings(const QStringList &address, const QStringList &mask,
                                      const QStringList &gateway, bool gatewayEnabled,
                                      const QStringList &companion) {
    QList<NetworkWarning> warnings;
    const std::optional<quint32> ip = addressValue(address);
    const std::optional<quint32> bits = addressValue(mask);
    if (!ip || !bits)
        return warnings;
    // Contiguous: the 0 bits after the 1 bits form one run at the end, so ~mask + 1 is a power of two.
    if (const quint32 host = ~*bits; (host & (host + 1)) != 0) {
        warnings.append({TextId::CommWarningMaskNotContiguous, NetworkWarning::Mask, dotted(*bits), {}});
        // The other checks need a subnet; this mask makes none.
        return warnings;
    }
    const int prefix = std::popcount(*bits);
    const QString subnet = QStringLiteral("%1/%2").arg(dotted(*ip & *bits)).arg(prefix);
    // A /31 or /32 has no network or broadcast address of its own (point-to-point links).
    if (prefix <= 30) {
        if ((*ip & ~*bits) == 0)
            warnings.append({TextId::CommWarningIpIsNetwork, NetworkWarning::Address, dotted(*ip), subnet});
        else if ((*ip | *bits) == 0xFFFFFFFFu)
            warnings.append({TextId::CommWarningIpIsBroadcast, NetworkWarning::Address, dotted(*ip), subnet});
    }
    if (gatewayEnabled) {
        if (const std::optional<quint32> gw = addressValue(gateway); gw && (*gw & *bits) != (*ip & *bits))
            warnings.append(
                {TextId::CommWarningGatewayOutside, NetworkWarning::Gateway, dotted(*gw), subnet});
    } else if (const std::optional<quint32> peer = addressValue(companion);
               peer && (*peer & *bits) != (*ip & *bits)) {
        // Without a gateway the device reaches only its own subnet.
        warnings.append(
            {TextId::CommWarningCompanionUnreachable, NetworkWarning::Companion, dotted(*peer), subnet});
    }
    return warnings;
}

QList<NetworkWarning> networkWarnings(const CommSettings &s) {
    const auto list = [](const CommSettings::Octets &octets) {
        return QStringList(octets.begin(), octets.end());
    };
    return networkWarnings(list(s.ip), list(s.mask), list(s.gateway), s.gatewayEnabled, list(s.companion));
}

QString networkWarningText(const LanguageTable &texts, const NetworkWarning &warning) {
    QString text = texts[warning.text].arg(warning.address);
    // Only the gateway's and the companion's texts name the subnet; a translation that leaves %2
    // out drops it.
    if (warning.text == TextId::CommWarningGatewayOutside ||
        warning.text == TextId::CommWarningCompanionUnreachable)
        text = text.arg(warning.subnet);
    return text;
}

QString networkWarningQuestion(const LanguageTable &texts, const QList<NetworkWarning> &warnings) {
    QStringList lines;
    for (const NetworkWarning &warning : warnings)
        lines << QStringLiteral("- ") + networkWarningText(texts, warning);
    return listQuestion(texts[TextId::CommWarningIntro], lines, texts[TextId::CommWarningSaveAnyway]);
}
