// The transport header's status byte as flags.
#include "wmbus/TransportStatus.h"

TransportStatus TransportStatus::fromByte(quint8 status) {
    TransportStatus s;
    const int application = status & 3;
    s.applicationBusy = application == 1;
    s.applicationError = application == 2;
    s.abnormalCondition = application == 3;
    s.powerLow = status & 0x04;
    s.permanentError = status & 0x08;
    s.temporaryError = status & 0x10;
    s.manufacturerBits = quint8(status >> 5);
    return s;
}

bool TransportStatus::isClear() const {
    return !applicationBusy && !applicationError && !abnormalCondition && !powerLow && !permanentError &&
           !temporaryError && manufacturerBits == 0;
}
