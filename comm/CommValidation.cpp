#include "comm/CommValidation.h"

#include "common/ReadIntegerText.h"

namespace {

// A text that is not an integer counts as -1, so it fails every range.
int valueOf(const QString &text) {
    return Read_Integer_Text(text, -1);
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
    check(isOctet(s.Ethernet_IP1), TextId::CommErrorIp1);
    check(isOctet(s.Ethernet_IP2), TextId::CommErrorIp2);
    check(isOctet(s.Ethernet_IP3), TextId::CommErrorIp3);
    check(isOctet(s.Ethernet_IP4), TextId::CommErrorIp4);
    check(isOctet(s.Ethernet_SM1), TextId::CommErrorMask1);
    check(isOctet(s.Ethernet_SM2), TextId::CommErrorMask2);
    check(isOctet(s.Ethernet_SM3), TextId::CommErrorMask3);
    check(isOctet(s.Ethernet_SM4), TextId::CommErrorMask4);
    // The gateway is checked only while it is in use.
    if (s.Ethernet_EN_GAT) {
        check(isOctet(s.Ethernet_GAT1), TextId::CommErrorGateway1);
        check(isOctet(s.Ethernet_GAT2), TextId::CommErrorGateway2);
        check(isOctet(s.Ethernet_GAT3), TextId::CommErrorGateway3);
        check(isOctet(s.Ethernet_GAT4), TextId::CommErrorGateway4);
    }
    check(isPort(s.Ethernet_PORT), TextId::CommErrorPort);
    check(isOctet(s.Ethernet_IP_Comp1), TextId::CommErrorCompanion1);
    check(isOctet(s.Ethernet_IP_Comp2), TextId::CommErrorCompanion2);
    check(isOctet(s.Ethernet_IP_Comp3), TextId::CommErrorCompanion3);
    check(isOctet(s.Ethernet_IP_Comp4), TextId::CommErrorCompanion4);
    return failures;
}
