#include "comm/CommValidation.h"

#include "base/ReadIntegerText.h"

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

// Each address's four texts follow one another in the table, octet by octet.
static_assert(int(TextId::CommErrorIp4) - int(TextId::CommErrorIp1) == 3 &&
              int(TextId::CommErrorMask4) - int(TextId::CommErrorMask1) == 3 &&
              int(TextId::CommErrorGateway4) - int(TextId::CommErrorGateway1) == 3 &&
              int(TextId::CommErrorCompanion4) - int(TextId::CommErrorCompanion1) == 3);

TextId commOctetFailure(CommSettings::Address address, int octet) {
    static constexpr TextId First[] = {TextId::CommErrorIp1, TextId::CommErrorMask1, TextId::CommErrorGateway1,
                                       TextId::CommErrorCompanion1};
    return TextId(int(First[address]) + octet);
}

QList<TextId> commValidationFailures(const CommSettings &s) {
    QList<TextId> failures;
    const auto checkAddress = [&failures, &s](CommSettings::Address address) {
        for (int octet = 0; octet < 4; ++octet) {
            if (!isOctet(s.octets(address)[octet]))
                failures.append(commOctetFailure(address, octet));
        }
    };
    checkAddress(CommSettings::Ip);
    checkAddress(CommSettings::Mask);
    // The gateway is checked only while it is in use.
    if (s.gatewayEnabled)
        checkAddress(CommSettings::Gateway);
    if (!isPort(s.port))
        failures.append(TextId::CommErrorPort);
    checkAddress(CommSettings::Companion);
    return failures;
}
