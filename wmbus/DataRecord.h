#pragma once

#include "wmbus/DecimalValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One data record of the application layer (EN 13757-3): what its DIF, DIFEs, VIF and VIFEs say
// and its value. Quantities, units and codes are enums; their machine names and SI unit texts are
// in wmbus/RecordNames.h, and words for a person are looked up above this library.

// The DIF's function field.
enum class RecordFunction { Instantaneous, Maximum, Minimum, DuringError };

// The DIF's data field (its low four bits).
enum class DataField {
    None = 0x0,
    Integer8 = 0x1,
    Integer16 = 0x2,
    Integer24 = 0x3,
    Integer32 = 0x4,
    Real32 = 0x5,
    Integer48 = 0x6,
    Integer64 = 0x7,
    ReadoutSelection = 0x8,
    Bcd2 = 0x9,
    Bcd4 = 0xA,
    Bcd6 = 0xB,
    Bcd8 = 0xC,
    Variable = 0xD,
    Bcd12 = 0xE,
    Special = 0xF,
};

// DIF 0x0F and 0x1F: manufacturer data to the end; with 0x1F more records follow in the next telegram.
enum class SpecialFunction { None, ManufacturerData, MoreRecordsFollow };

// Which table the VIF's code is from.
enum class VifTable { Primary, ExtensionFB, ExtensionFD };

enum class Quantity {
    Unknown, // a VIF code this program does not decode: see DataRecord::vifCode and the raw bytes
    ManufacturerSpecific, // VIF 0x7F / 0xFF: the meaning is the manufacturer's; value left raw
    ManufacturerData,     // DIF 0x0F / 0x1F: the bytes to the end
    PlainText,            // VIF 0x7C / 0xFC: the unit is DataRecord::unitText
    Energy,
    Volume,
    Mass,
    OnTime,
    OperatingTime,
    Power,
    VolumeFlow,
    MassFlow,
    FlowTemperature,
    ReturnTemperature,
    TemperatureDifference,
    ExternalTemperature,
    Pressure,
    Date,     // type G
    DateTime, // type F (4 bytes) or type I (6 bytes)
    HcaUnits,
    AveragingDuration,
    ActualityDuration,
    FabricationNumber,
    EnhancedIdentification,
    BusAddress,
    // 0xFD extension table
    Credit,
    Debit,
    AccessNumber,
    Medium,
    Manufacturer,
    ParameterSetIdentification,
    ModelVersion,
    HardwareVersion,
    FirmwareVersion,
    SoftwareVersion,
    CustomerLocation,
    Customer,
    ErrorFlags,
    ErrorMask,
    DigitalOutput,
    DigitalInput,
    StorageInterval,
    DurationSinceLastReadout,
    Dimensionless,
    Voltage,
    Current,
    ResetCounter,
    CumulationCounter,
    BatteryOperatingTime,
};

enum class Unit {
    None,
    KilowattHour,
    Joule,
    CubicMetre,
    Kilogram,
    Second,
    Minute,
    Hour,
    Day,
    Month,
    Year,
    Watt,
    JoulePerHour,
    CubicMetrePerHour,
    CubicMetrePerMinute,
    CubicMetrePerSecond,
    KilogramPerHour,
    Celsius,
    Kelvin,
    Bar,
    Volt,
    Ampere,
    Currency, // units of the local legal currency
    HcaUnit,  // heat cost allocator units (no physical unit)
};

// A combinable VIFE, decoded. Unknown: a code shown only in the raw bytes.
enum class VifeCode {
    Unknown,
    RecordError, // 0x00-0x1F: DataRecord::recordError
    PerSecond,
    PerMinute,
    PerHour,
    PerDay,
    PerWeek,
    PerMonth,
    PerYear,
    PerRevolution,
    PerInputPulse0,
    PerInputPulse1,
    PerOutputPulse0,
    PerOutputPulse1,
    PerLitre,
    PerCubicMetre,
    PerKilogram,
    PerKelvin,
    PerKilowattHour,
    PerGigajoule,
    PerKilowatt,
    PerKelvinLitre,
    PerVolt,
    PerAmpere,
    TimesSecond,
    TimesSecondPerVolt,
    TimesSecondPerAmpere,
    StartDateOf,
    UncorrectedUnit,
    ForwardFlow,  // accumulation only of positive contributions
    BackwardFlow, // accumulation of the absolute value of negative contributions only
    AtBaseConditions,
    LowerLimit,
    UpperLimit,
    LowerLimitExceeds, // number of exceeds
    UpperLimitExceeds,
    CorrectionFactor, // 10^(nnn-6), 0x70-0x77, or 10^3, 0x7D: already in the value's exponent
    AdditiveOffset,   // 10^(nn-3) units, 0x78-0x7B: DataRecord::additiveOffset, not added in
    FutureValue,
    ManufacturerSpecific, // 0x7F: the VIFEs after it and the data are the manufacturer's
};

// The record error codes of VIFE 0x00-0x1F (from the meter); codes not listed are Reserved.
enum class RecordError {
    None = 0x00,
    TooManyDifes = 0x01,
    StorageNumberNotImplemented = 0x02,
    UnitNumberNotImplemented = 0x03,
    TariffNumberNotImplemented = 0x04,
    FunctionNotImplemented = 0x05,
    DataClassNotImplemented = 0x06,
    DataSizeNotImplemented = 0x07,
    TooManyVifes = 0x0B,
    IllegalVifGroup = 0x0C,
    IllegalVifExponent = 0x0D,
    VifDifMismatch = 0x0E,
    UnimplementedAction = 0x0F,
    NoDataAvailable = 0x15,
    DataOverflow = 0x16,
    DataUnderflow = 0x17,
    DataError = 0x18,
    PrematureEndOfRecord = 0x1C,
    Reserved = 0xFF,
};

struct DataRecord {
    // The whole record as sent, from its DIF to the end of its data.
    [[nodiscard]] QByteArrayView bytes() const {
        return byteCount <= qsizetype(sizeof inlineBytes) ? QByteArrayView(inlineBytes, byteCount)
                                                          : QByteArrayView(heapBytes);
    }
    // DIF, DIFEs, VIF, VIFEs (and a plain-text unit's length and text) as sent.
    [[nodiscard]] QByteArrayView header() const { return bytes().first(headerLength); }
    // The data field as sent; of a variable-length field, without its length byte.
    [[nodiscard]] QByteArrayView data() const { return bytes().sliced(dataStart, dataLength); }
    // The VIFEs as sent (the extension table's code not among them).
    [[nodiscard]] QByteArrayView vifeBytes() const { return bytes().sliced(vifeStart, vifeLength); }
    // Keeps the record's bytes: most records fit inline, so that a record costs no allocation.
    void setBytes(QByteArrayView sent);
    std::optional<quint8> variableLength; // the length byte of a variable-length field (DIF 0x.D)
    // Where the parts lie in bytes().
    qsizetype headerLength = 0, dataStart = 0, dataLength = 0, vifeStart = 0, vifeLength = 0;
    qsizetype byteCount = 0;
    char inlineBytes[24] = {};
    QByteArray heapBytes;

    quint8 dif = 0;
    DataField field = DataField::None;
    RecordFunction function = RecordFunction::Instantaneous;
    SpecialFunction special = SpecialFunction::None;
    quint64 storageNumber = 0; // DIF bit 6 and four bits of each DIFE
    quint32 tariff = 0;        // two bits of each DIFE
    quint32 subunit = 0;       // one bit of each DIFE
    int difeCount = 0;

    VifTable table = VifTable::Primary;
    quint8 vifCode = 0; // the VIF (or the extension table's code) without its extension bit
    Quantity quantity = Quantity::Unknown;
    Unit unit = Unit::None;
    QString unitText;      // of a plain-text VIF, in reading order
    QList<VifeCode> vifes; // each combinable VIFE in order, as vifeBytes() has them
    std::optional<RecordError> recordError;
    std::optional<DecimalValue> additiveOffset;

    // The value, scaled by the VIF's exponent and any correction factor: exact for integers and
    // BCD; number() also for a 32-bit real. Empty for a date, a text, BCD with letters, binary
    // variable-length data, no data, or a manufacturer-specific VIF.
    std::optional<DecimalValue> value;
    std::optional<double> real; // a 32-bit real, scaled
    // BCD with letters (the meter's error codes): no value then; bcdDigits() shows them.
    bool bcdLetters = false;
    QString text; // a variable-length text, in reading order

    QDate date;               // Quantity::Date
    QDateTime dateTime;       // Quantity::DateTime: the meter's clock, kept in UTC so no zone shifts it
    bool timeInvalid = false; // the IV bit: the meter says its clock is not set (no date then)
    bool summerTime = false;  // the SU bit

    // The value as a double, for convenience: value, else real; nothing without either.
    [[nodiscard]] std::optional<double> number() const;
    // The data field as an unsigned little-endian number (its first 8 bytes): for bit fields
    // such as ErrorFlags.
    [[nodiscard]] quint64 bits() const;
    // The digits of a BCD field as sent, most significant first, a sign nibble F and letters
    // included ("F2345678", "12A45678"); empty for a field that is not BCD.
    [[nodiscard]] QString bcdDigits() const;
    // Storage 0, tariff 0, subunit 0, instantaneous, not a special function.
    [[nodiscard]] bool isCurrentValue() const;
};

// Its members move by memcpy, so the decoded list grows without copying each record.
Q_DECLARE_TYPEINFO(DataRecord, Q_RELOCATABLE_TYPE);
