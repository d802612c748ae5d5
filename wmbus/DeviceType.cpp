#include "wmbus/DeviceType.h"

Medium mediumOf(quint8 deviceType) {
    // The device types with a medium of their own; the enumerators follow in this order.
    if (deviceType <= 0x0F)
        return Medium(quint8(Medium::Other) + deviceType);
    if (deviceType >= 0x14 && deviceType <= 0x1C)
        return Medium(quint8(Medium::CalorificValue) + deviceType - 0x14);
    static constexpr struct {
        quint8 deviceType;
        Medium medium;
    } Others[] = {{0x20, Medium::Breaker},
                  {0x21, Medium::Valve},
                  {0x25, Medium::CustomerUnit},
                  {0x28, Medium::WasteWater},
                  {0x29, Medium::Waste},
                  {0x31, Medium::CommunicationController},
                  {0x32, Medium::UnidirectionalRepeater},
                  {0x33, Medium::BidirectionalRepeater},
                  {0x36, Medium::RadioConverterSystem},
                  {0x37, Medium::RadioConverterMeter}};
    for (const auto &other : Others)
        if (other.deviceType == deviceType)
            return other.medium;
    return Medium::Reserved;
}
