// The machine names of quantities, VIFEs, record errors and functions, and the SI unit symbols.
#include "wmbus/RecordNames.h"

QString quantityName(Quantity quantity) {
    switch (quantity) {
    case Quantity::Unknown:
        return QStringLiteral("unknown");
    case Quantity::ManufacturerSpecific:
        return QStringLiteral("manufacturer_specific");
    case Quantity::ManufacturerData:
        return QStringLiteral("manufacturer_data");
    case Quantity::PlainText:
        return QStringLiteral("plain_text");
    case Quantity::Energy:
        return QStringLiteral("energy");
    case Quantity::Volume:
        return QStringLiteral("volume");
    case Quantity::Mass:
        return QStringLiteral("mass");
    case Quantity::OnTime:
        return QStringLiteral("on_time");
    case Quantity::OperatingTime:
        return QStringLiteral("operating_time");
    case Quantity::Power:
        return QStringLiteral("power");
    case Quantity::VolumeFlow:
        return QStringLiteral("volume_flow");
    case Quantity::MassFlow:
        return QStringLiteral("mass_flow");
    case Quantity::FlowTemperature:
        return QStringLiteral("flow_temperature");
    case Quantity::ReturnTemperature:
        return QStringLiteral("return_temperature");
    case Quantity::TemperatureDifference:
        return QStringLiteral("temperature_difference");
    case Quantity::ExternalTemperature:
        return QStringLiteral("external_temperature");
    case Quantity::Pressure:
        return QStringLiteral("pressure");
    case Quantity::Date:
        return QStringLiteral("date");
    case Quantity::DateTime:
        return QStringLiteral("date_time");
    case Quantity::HcaUnits:
        return QStringLiteral("hca_units");
    case Quantity::AveragingDuration:
        return QStringLiteral("averaging_duration");
    case Quantity::ActualityDuration:
        return QStringLiteral("actuality_duration");
    case Quantity::FabricationNumber:
        return QStringLiteral("fabrication_number");
    case Quantity::EnhancedIdentification:
        return QStringLiteral("enhanced_identification");
    case Quantity::BusAddress:
        return QStringLiteral("bus_address");
    case Quantity::Credit:
        return QStringLiteral("credit");
    case Quantity::Debit:
        return QStringLiteral("debit");
    case Quantity::AccessNumber:
        return QStringLiteral("access_number");
    case Quantity::Medium:
        return QStringLiteral("medium");
    case Quantity::Manufacturer:
        return QStringLiteral("manufacturer");
    case Quantity::ParameterSetIdentification:
        return QStringLiteral("parameter_set_identification");
    case Quantity::ModelVersion:
        return QStringLiteral("model_version");
    case Quantity::HardwareVersion:
        return QStringLiteral("hardware_version");
    case Quantity::FirmwareVersion:
        return QStringLiteral("firmware_version");
    case Quantity::SoftwareVersion:
        return QStringLiteral("software_version");
    case Quantity::CustomerLocation:
        return QStringLiteral("customer_location");
    case Quantity::Customer:
        return QStringLiteral("customer");
    case Quantity::ErrorFlags:
        return QStringLiteral("error_flags");
    case Quantity::ErrorMask:
        return QStringLiteral("error_mask");
    case Quantity::DigitalOutput:
        return QStringLiteral("digital_output");
    case Quantity::DigitalInput:
        return QStringLiteral("digital_input");
    case Quantity::StorageInterval:
        return QStringLiteral("storage_interval");
    case Quantity::DurationSinceLastReadout:
        return QStringLiteral("duration_since_last_readout");
    case Quantity::Dimensionless:
        return QStringLiteral("dimensionless");
    case Quantity::Voltage:
        return QStringLiteral("voltage");
    case Quantity::Current:
        return QStringLiteral("current");
    case Quantity::ResetCounter:
        return QStringLiteral("reset_counter");
    case Quantity::CumulationCounter:
        return QStringLiteral("cumulation_counter");
    case Quantity::BatteryOperatingTime:
        return QStringLiteral("battery_operating_time");
    }
    return QStringLiteral("unknown");
}

QString unitSymbol(Unit unit) {
    switch (unit) {
    case Unit::None:
        return QString();
    case Unit::KilowattHour:
        return QStringLiteral("kWh");
    case Unit::Joule:
        return QStringLiteral("J");
    case Unit::CubicMetre:
        return QStringLiteral("m³");
    case Unit::Kilogram:
        return QStringLiteral("kg");
    case Unit::Second:
        return QStringLiteral("s");
    case Unit::Minute:
        return QStringLiteral("min");
    case Unit::Hour:
        return QStringLiteral("h");
    case Unit::Day:
        return QStringLiteral("d");
    case Unit::Month:
        return QStringLiteral("month");
    case Unit::Year:
        return QStringLiteral("a");
    case Unit::Watt:
        return QStringLiteral("W");
    case Unit::JoulePerHour:
        return QStringLiteral("J/h");
    case Unit::CubicMetrePerHour:
        return QStringLiteral("m³/h");
    case Unit::CubicMetrePerMinute:
        return QStringLiteral("m³/min");
    case Unit::CubicMetrePerSecond:
        return QStringLiteral("m³/s");
    case Unit::KilogramPerHour:
        return QStringLiteral("kg/h");
    case Unit::Celsius:
        return QStringLiteral("°C");
    case Unit::Kelvin:
        return QStringLiteral("K");
    case Unit::Bar:
        return QStringLiteral("bar");
    case Unit::Volt:
        return QStringLiteral("V");
    case Unit::Ampere:
        return QStringLiteral("A");
    case Unit::Currency:
        return QStringLiteral("currency");
    case Unit::HcaUnit:
        return QStringLiteral("HCA");
    }
    return QString();
}

QString vifeName(VifeCode code) {
    switch (code) {
    case VifeCode::Unknown:
        return QStringLiteral("unknown");
    case VifeCode::RecordError:
        return QStringLiteral("record_error");
    case VifeCode::PerSecond:
        return QStringLiteral("per_second");
    case VifeCode::PerMinute:
        return QStringLiteral("per_minute");
    case VifeCode::PerHour:
        return QStringLiteral("per_hour");
    case VifeCode::PerDay:
        return QStringLiteral("per_day");
    case VifeCode::PerWeek:
        return QStringLiteral("per_week");
    case VifeCode::PerMonth:
        return QStringLiteral("per_month");
    case VifeCode::PerYear:
        return QStringLiteral("per_year");
    case VifeCode::PerRevolution:
        return QStringLiteral("per_revolution");
    case VifeCode::PerInputPulse0:
        return QStringLiteral("per_input_pulse_0");
    case VifeCode::PerInputPulse1:
        return QStringLiteral("per_input_pulse_1");
    case VifeCode::PerOutputPulse0:
        return QStringLiteral("per_output_pulse_0");
    case VifeCode::PerOutputPulse1:
        return QStringLiteral("per_output_pulse_1");
    case VifeCode::PerLitre:
        return QStringLiteral("per_litre");
    case VifeCode::PerCubicMetre:
        return QStringLiteral("per_cubic_metre");
    case VifeCode::PerKilogram:
        return QStringLiteral("per_kilogram");
    case VifeCode::PerKelvin:
        return QStringLiteral("per_kelvin");
    case VifeCode::PerKilowattHour:
        return QStringLiteral("per_kilowatt_hour");
    case VifeCode::PerGigajoule:
        return QStringLiteral("per_gigajoule");
    case VifeCode::PerKilowatt:
        return QStringLiteral("per_kilowatt");
    case VifeCode::PerKelvinLitre:
        return QStringLiteral("per_kelvin_litre");
    case VifeCode::PerVolt:
        return QStringLiteral("per_volt");
    case VifeCode::PerAmpere:
        return QStringLiteral("per_ampere");
    case VifeCode::TimesSecond:
        return QStringLiteral("times_second");
    case VifeCode::TimesSecondPerVolt:
        return QStringLiteral("times_second_per_volt");
    case VifeCode::TimesSecondPerAmpere:
        return QStringLiteral("times_second_per_ampere");
    case VifeCode::StartDateOf:
        return QStringLiteral("start_date_of");
    case VifeCode::UncorrectedUnit:
        return QStringLiteral("uncorrected_unit");
    case VifeCode::ForwardFlow:
        return QStringLiteral("forward_flow");
    case VifeCode::BackwardFlow:
        return QStringLiteral("backward_flow");
    case VifeCode::AtBaseConditions:
        return QStringLiteral("at_base_conditions");
    case VifeCode::LowerLimit:
        return QStringLiteral("lower_limit");
    case VifeCode::UpperLimit:
        return QStringLiteral("upper_limit");
    case VifeCode::LowerLimitExceeds:
        return QStringLiteral("lower_limit_exceeds");
    case VifeCode::UpperLimitExceeds:
        return QStringLiteral("upper_limit_exceeds");
    case VifeCode::CorrectionFactor:
        return QStringLiteral("correction_factor");
    case VifeCode::AdditiveOffset:
        return QStringLiteral("additive_offset");
    case VifeCode::FutureValue:
        return QStringLiteral("future_value");
    case VifeCode::ManufacturerSpecific:
        return QStringLiteral("manufacturer_specific");
    }
    return QStringLiteral("unknown");
}

QString recordErrorName(RecordError error) {
    switch (error) {
    case RecordError::None:
        return QStringLiteral("none");
    case RecordError::TooManyDifes:
        return QStringLiteral("too_many_difes");
    case RecordError::StorageNumberNotImplemented:
        return QStringLiteral("storage_number_not_implemented");
    case RecordError::UnitNumberNotImplemented:
        return QStringLiteral("unit_number_not_implemented");
    case RecordError::TariffNumberNotImplemented:
        return QStringLiteral("tariff_number_not_implemented");
    case RecordError::FunctionNotImplemented:
        return QStringLiteral("function_not_implemented");
    case RecordError::DataClassNotImplemented:
        return QStringLiteral("data_class_not_implemented");
    case RecordError::DataSizeNotImplemented:
        return QStringLiteral("data_size_not_implemented");
    case RecordError::TooManyVifes:
        return QStringLiteral("too_many_vifes");
    case RecordError::IllegalVifGroup:
        return QStringLiteral("illegal_vif_group");
    case RecordError::IllegalVifExponent:
        return QStringLiteral("illegal_vif_exponent");
    case RecordError::VifDifMismatch:
        return QStringLiteral("vif_dif_mismatch");
    case RecordError::UnimplementedAction:
        return QStringLiteral("unimplemented_action");
    case RecordError::NoDataAvailable:
        return QStringLiteral("no_data_available");
    case RecordError::DataOverflow:
        return QStringLiteral("data_overflow");
    case RecordError::DataUnderflow:
        return QStringLiteral("data_underflow");
    case RecordError::DataError:
        return QStringLiteral("data_error");
    case RecordError::PrematureEndOfRecord:
        return QStringLiteral("premature_end_of_record");
    case RecordError::Reserved:
        break;
    }
    return QStringLiteral("reserved");
}

QString functionName(RecordFunction function) {
    switch (function) {
    case RecordFunction::Instantaneous:
        return QStringLiteral("instantaneous");
    case RecordFunction::Maximum:
        return QStringLiteral("maximum");
    case RecordFunction::Minimum:
        return QStringLiteral("minimum");
    case RecordFunction::DuringError:
        break;
    }
    return QStringLiteral("during_error");
}

QString recordUnitSymbol(const DataRecord &record) {
    if (record.quantity == Quantity::PlainText)
        return record.unitText;
    QString symbol = unitSymbol(record.unit);
    for (const VifeCode code : record.vifes) {
        const char *divisor = code == VifeCode::PerSecond   ? "s"
                              : code == VifeCode::PerMinute ? "min"
                              : code == VifeCode::PerHour   ? "h"
                              : code == VifeCode::PerDay    ? "d"
                              : code == VifeCode::PerWeek   ? "week"
                              : code == VifeCode::PerMonth  ? "month"
                              : code == VifeCode::PerYear   ? "a"
                                                            : nullptr;
        if (divisor)
            symbol += QLatin1Char('/') + QLatin1String(divisor);
    }
    return symbol;
}
