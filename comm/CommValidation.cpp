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

QList<int> commValidationFailures(const CommSettings &s) {
    QList<int> failures;
    const auto check = [&failures](bool ok, int index) {
        if (!ok)
            failures.append(index);
    };
    check(isOctet(s.Ethernet_IP1), 91);
    check(isOctet(s.Ethernet_IP2), 92);
    check(isOctet(s.Ethernet_IP3), 93);
    check(isOctet(s.Ethernet_IP4), 94);
    check(isOctet(s.Ethernet_SM1), 95);
    check(isOctet(s.Ethernet_SM2), 96);
    check(isOctet(s.Ethernet_SM3), 97);
    check(isOctet(s.Ethernet_SM4), 98);
    // The gateway is checked only while it is in use.
    if (s.Ethernet_EN_GAT) {
        check(isOctet(s.Ethernet_GAT1), 99);
        check(isOctet(s.Ethernet_GAT2), 100);
        check(isOctet(s.Ethernet_GAT3), 101);
        check(isOctet(s.Ethernet_GAT4), 102);
    }
    check(isPort(s.Ethernet_PORT), 103);
    check(isOctet(s.Ethernet_IP_Comp1), 104);
    check(isOctet(s.Ethernet_IP_Comp2), 105);
    check(isOctet(s.Ethernet_IP_Comp3), 106);
    check(isOctet(s.Ethernet_IP_Comp4), 107);
    return failures;
}
