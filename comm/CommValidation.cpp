#include "comm/CommValidation.h"

#include "common/ReadIntegerText.h"

namespace {

// A text that is not an integer counts as -1, so it fails every range.
int valueOf(const QString &text) {
    return readIntegerText(text, -1);
}

bool isOctet(const QString &text) {
    const int v = valueOf(text);
    return v >= 0 && v <= 255;
}

bool isPort(const QString &text) {
    const int v = valueOf(text);
    return v >= 1 && v <= 65535 && v != 10000;
}

} // namespace

QList<TextId> commValidationFailures(const CommSettings &s) {
    QList<TextId> failures;
    const auto check = [&failures](bool ok, TextId text) {
        if (!ok)
            failures.append(text);
    };
    check(isOctet(s.ip1), TextId::CommErrorIp1);
    check(isOctet(s.ip2), TextId::CommErrorIp2);
    check(isOctet(s.ip3), TextId::CommErrorIp3);
    check(isOctet(s.ip4), TextId::CommErrorIp4);
    check(isOctet(s.mask1), TextId::CommErrorMask1);
    check(isOctet(s.mask2), TextId::CommErrorMask2);
    check(isOctet(s.mask3), TextId::CommErrorMask3);
    check(isOctet(s.mask4), TextId::CommErrorMask4);
    // The gateway is checked only while it is in use.
    if (s.gatewayEnabled) {
        check(isOctet(s.gateway1), TextId::CommErrorGateway1);
        check(isOctet(s.gateway2), TextId::CommErrorGateway2);
        check(isOctet(s.gateway3), TextId::CommErrorGateway3);
        check(isOctet(s.gateway4), TextId::CommErrorGateway4);
    }
    check(isPort(s.port), TextId::CommErrorPort);
    check(isOctet(s.companion1), TextId::CommErrorCompanion1);
    check(isOctet(s.companion2), TextId::CommErrorCompanion2);
    check(isOctet(s.companion3), TextId::CommErrorCompanion3);
    check(isOctet(s.companion4), TextId::CommErrorCompanion4);
    return failures;
}
