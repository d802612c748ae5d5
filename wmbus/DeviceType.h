#pragma once

#include <QtGlobal>

// The medium or kind of device that a link layer's device type byte stands for (EN 13757-7,
// table of device types). A code, not a text: its words in the user's language are looked up by
// the program that shows it.
enum class Medium : quint8 {
    Other,
    Oil,
    Electricity,
    Gas,
    HeatOutlet,
    Steam,
    WarmWater,
    Water,
    HeatCostAllocator,
    CompressedAir,
    CoolingOutlet,
    CoolingInlet,
    HeatInlet,
    HeatAndCooling,
    BusComponent,
    Unknown,
    CalorificValue,
    HotWater,
    ColdWater,
    HotAndColdWater,
    Pressure,
    AdConverter,
    SmokeDetector,
    RoomSensor,
    GasDetector,
    Breaker,
    Valve,
    CustomerUnit,
    WasteWater,
    Waste,
    CommunicationController,
    UnidirectionalRepeater,
    BidirectionalRepeater,
    RadioConverterSystem,
    RadioConverterMeter,
    Reserved,
};

// The medium of a device type: 0x00 to 0x0F and 0x14 to 0x1C in the table's order, the others
// named one by one, every other value Reserved.
[[nodiscard]] Medium mediumOf(quint8 deviceType);
