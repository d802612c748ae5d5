// The VIF and VIFE tables of EN 13757-3 that the record decoder knows. A code not listed here is
// Quantity::Unknown (or VifeCode::Unknown) and shown only in the record's raw bytes.
#include "wmbus/VifTable.h"

namespace {

// The time units of the two-bit duration codes nn: seconds, minutes, hours, days.
Unit durationUnit(quint8 nn) {
    static constexpr Unit units[] = {Unit::Second, Unit::Minute, Unit::Hour, Unit::Day};
    return units[nn & 3];
}

// The FD table's hours, days, months, years (pp).
Unit longDurationUnit(quint8 pp) {
    static constexpr Unit units[] = {Unit::Hour, Unit::Day, Unit::Month, Unit::Year};
    return units[pp & 3];
}

} // namespace

VifMeaning primaryVif(quint8 code) {
    const int nnn = code & 7, nn = code & 3;
    switch (code >> 3) {
    case 0x00:
        return {Quantity::Energy, Unit::KilowattHour, nnn - 6}; // 10^(nnn-3) Wh
    case 0x01:
        return {Quantity::Energy, Unit::Joule, nnn};
    case 0x02:
        return {Quantity::Volume, Unit::CubicMetre, nnn - 6};
    case 0x03:
        return {Quantity::Mass, Unit::Kilogram, nnn - 3};
    case 0x04:
        return {code & 4 ? Quantity::OperatingTime : Quantity::OnTime, durationUnit(nn), 0};
    case 0x05:
        return {Quantity::Power, Unit::Watt, nnn - 3};
    case 0x06:
        return {Quantity::Power, Unit::JoulePerHour, nnn};
    case 0x07:
        return {Quantity::VolumeFlow, Unit::CubicMetrePerHour, nnn - 6};
    case 0x08:
        return {Quantity::VolumeFlow, Unit::CubicMetrePerMinute, nnn - 7};
    case 0x09:
        return {Quantity::VolumeFlow, Unit::CubicMetrePerSecond, nnn - 9};
    case 0x0A:
        return {Quantity::MassFlow, Unit::KilogramPerHour, nnn - 3};
    case 0x0B:
        return {code & 4 ? Quantity::ReturnTemperature : Quantity::FlowTemperature, Unit::Celsius, nn - 3};
    case 0x0C:
        return code & 4 ? VifMeaning{Quantity::ExternalTemperature, Unit::Celsius, nn - 3}
                        : VifMeaning{Quantity::TemperatureDifference, Unit::Kelvin, nn - 3};
    case 0x0D:
        if (!(code & 4))
            return {Quantity::Pressure, Unit::Bar, nn - 3};
        if (code == 0x6C)
            return {Quantity::Date, Unit::None, 0};
        if (code == 0x6D)
            return {Quantity::DateTime, Unit::None, 0};
        if (code == 0x6E)
            return {Quantity::HcaUnits, Unit::HcaUnit, 0};
        return {}; // 0x6F reserved
    case 0x0E:
        return {code & 4 ? Quantity::ActualityDuration : Quantity::AveragingDuration, durationUnit(nn), 0};
    default:
        break;
    }
    switch (code) {
    case 0x78:
        return {Quantity::FabricationNumber, Unit::None, 0};
    case 0x79:
        return {Quantity::EnhancedIdentification, Unit::None, 0};
    case 0x7A:
        return {Quantity::BusAddress, Unit::None, 0};
    case 0x7C:
        return {Quantity::PlainText, Unit::None, 0};
    case 0x7F:
        return {Quantity::ManufacturerSpecific, Unit::None, 0};
    default:
        break;
    }
    return {}; // 0x7B and 0x7D without an extension byte, 0x7E (any VIF)
}

VifMeaning extensionFbVif(quint8 code) {
    const int n = code & 1;
    switch (code & 0x7E) {
    case 0x00:
        return {Quantity::Energy, Unit::KilowattHour, n + 2}; // 10^(n-1) MWh
    case 0x08:
        return {Quantity::Energy, Unit::Joule, n + 8}; // 10^(n-1) GJ
    case 0x10:
        return {Quantity::Volume, Unit::CubicMetre, n + 2};
    case 0x18:
        return {Quantity::Mass, Unit::Kilogram, n + 5}; // 10^(n+2) t
    case 0x28:
        return {Quantity::Power, Unit::Watt, n + 5}; // 10^(n-1) MW
    case 0x30:
        return {Quantity::Power, Unit::JoulePerHour, n + 8}; // 10^(n-1) GJ/h
    default:
        break;
    }
    return {};
}

VifMeaning extensionFdVif(quint8 code) {
    const int nn = code & 3;
    if (code <= 0x07)
        return {code & 4 ? Quantity::Debit : Quantity::Credit, Unit::Currency, nn - 3};
    if (code >= 0x24 && code <= 0x27)
        return {Quantity::StorageInterval, durationUnit(nn), 0};
    if (code >= 0x2C && code <= 0x2F)
        return {Quantity::DurationSinceLastReadout, durationUnit(nn), 0};
    if (code >= 0x40 && code <= 0x4F)
        return {Quantity::Voltage, Unit::Volt, (code & 0x0F) - 9};
    if (code >= 0x50 && code <= 0x5F)
        return {Quantity::Current, Unit::Ampere, (code & 0x0F) - 12};
    if (code >= 0x6C && code <= 0x6F)
        return {Quantity::BatteryOperatingTime, longDurationUnit(nn), 0};
    switch (code) {
    case 0x08:
        return {Quantity::AccessNumber, Unit::None, 0};
    case 0x09:
        return {Quantity::Medium, Unit::None, 0};
    case 0x0A:
        return {Quantity::Manufacturer, Unit::None, 0};
    case 0x0B:
        return {Quantity::ParameterSetIdentification, Unit::None, 0};
    case 0x0C:
        return {Quantity::ModelVersion, Unit::None, 0};
    case 0x0D:
        return {Quantity::HardwareVersion, Unit::None, 0};
    case 0x0E:
        return {Quantity::FirmwareVersion, Unit::None, 0};
    case 0x0F:
        return {Quantity::SoftwareVersion, Unit::None, 0};
    case 0x10:
        return {Quantity::CustomerLocation, Unit::None, 0};
    case 0x11:
        return {Quantity::Customer, Unit::None, 0};
    case 0x17:
        return {Quantity::ErrorFlags, Unit::None, 0};
    case 0x18:
        return {Quantity::ErrorMask, Unit::None, 0};
    case 0x1A:
        return {Quantity::DigitalOutput, Unit::None, 0};
    case 0x1B:
        return {Quantity::DigitalInput, Unit::None, 0};
    case 0x28:
        return {Quantity::StorageInterval, Unit::Month, 0};
    case 0x29:
        return {Quantity::StorageInterval, Unit::Year, 0};
    case 0x3A:
        return {Quantity::Dimensionless, Unit::None, 0};
    case 0x60:
        return {Quantity::ResetCounter, Unit::None, 0};
    case 0x61:
        return {Quantity::CumulationCounter, Unit::None, 0};
    default:
        break;
    }
    return {};
}

VifeCode combinableVife(quint8 code, int *exponent, std::optional<int> *offsetExponent) {
    if (code <= 0x1F)
        return VifeCode::RecordError;
    if (code >= 0x70 && code <= 0x77) {
        *exponent += (code & 7) - 6;
        return VifeCode::CorrectionFactor;
    }
    if (code >= 0x78 && code <= 0x7B) {
        *offsetExponent = (code & 3) - 3;
        return VifeCode::AdditiveOffset;
    }
    static constexpr VifeCode from0x20[] = {
        VifeCode::PerSecond,
        VifeCode::PerMinute,
        VifeCode::PerHour,
        VifeCode::PerDay,
        VifeCode::PerWeek,
        VifeCode::PerMonth,
        VifeCode::PerYear,
        VifeCode::PerRevolution,
        VifeCode::PerInputPulse0,
        VifeCode::PerInputPulse1,
        VifeCode::PerOutputPulse0,
        VifeCode::PerOutputPulse1,
        VifeCode::PerLitre,
        VifeCode::PerCubicMetre,
        VifeCode::PerKilogram,
        VifeCode::PerKelvin,
        VifeCode::PerKilowattHour,
        VifeCode::PerGigajoule,
        VifeCode::PerKilowatt,
        VifeCode::PerKelvinLitre,
        VifeCode::PerVolt,
        VifeCode::PerAmpere,
        VifeCode::TimesSecond,
        VifeCode::TimesSecondPerVolt,
        VifeCode::TimesSecondPerAmpere,
        VifeCode::StartDateOf,
        VifeCode::UncorrectedUnit,
        VifeCode::ForwardFlow,
        VifeCode::BackwardFlow,
        VifeCode::Unknown, // 0x3D reserved
        VifeCode::AtBaseConditions,
        VifeCode::Unknown, // 0x3F OBIS
    };
    if (code <= 0x3F)
        return from0x20[code - 0x20];
    switch (code) {
    case 0x40:
        return VifeCode::LowerLimit;
    case 0x48:
        return VifeCode::UpperLimit;
    case 0x41:
        return VifeCode::LowerLimitExceeds;
    case 0x49:
        return VifeCode::UpperLimitExceeds;
    case 0x7D:
        *exponent += 3;
        return VifeCode::CorrectionFactor;
    case 0x7E:
        return VifeCode::FutureValue;
    case 0x7F:
        return VifeCode::ManufacturerSpecific;
    default:
        break;
    }
    return VifeCode::Unknown;
}

RecordError recordErrorOf(quint8 code) {
    switch (code) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x1C:
        return RecordError(code);
    default:
        break;
    }
    return RecordError::Reserved;
}
