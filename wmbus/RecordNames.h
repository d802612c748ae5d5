#pragma once

#include "wmbus/DataRecord.h"

#include <QString>

// Machine names of the record codes (for the command line's output, logs and tests, like
// securityName()), and SI unit symbols. None of these is a text for a person: windows look the
// words up in the language table.

// "volume", "flow_temperature", "error_flags", ...
[[nodiscard]] QString quantityName(Quantity quantity);
// The SI symbol: "kWh", "m³", "°C", "m³/h"; "" for Unit::None, "HCA" for heat cost allocator units,
// "currency" for the local currency.
[[nodiscard]] QString unitSymbol(Unit unit);
// "per_hour", "backward_flow", ...; "unknown" for VifeCode::Unknown.
[[nodiscard]] QString vifeName(VifeCode code);
// "no_data_available", "data_overflow", ...; "reserved" for the codes not named.
[[nodiscard]] QString recordErrorName(RecordError error);
// "instantaneous", "maximum", "minimum", "during_error".
[[nodiscard]] QString functionName(RecordFunction function);
// The record's unit as a symbol: the plain-text unit, or unitSymbol() with a time divisor of its
// VIFEs ("m³" per hour gives "m³/h").
[[nodiscard]] QString recordUnitSymbol(const DataRecord &record);
