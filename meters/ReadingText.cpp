// Readings in the words of the language table.
#include "meters/ReadingText.h"

#include "texts/LanguageTable.h"
#include "wmbus/RecordNames.h"
#include "wmbus/TransportStatus.h"

#include <QJsonArray>

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace ReadingText {

namespace {

QString unitSymbolWord(const LanguageTable &texts, Unit unit) {
    switch (unit) {
    case Unit::KilowattHour:
        return texts[TextId::UnitKilowattHour];
    case Unit::Joule:
        return texts[TextId::UnitJoule];
    case Unit::CubicMetre:
        return texts[TextId::UnitCubicMetre];
    case Unit::Kilogram:
        return texts[TextId::UnitKilogram];
    case Unit::Second:
        return texts[TextId::UnitSecond];
    case Unit::Minute:
        return texts[TextId::UnitMinute];
    case Unit::Hour:
        return texts[TextId::UnitHour];
    case Unit::Day:
        return texts[TextId::UnitDay];
    case Unit::Month:
        return texts[TextId::UnitMonth];
    case Unit::Year:
        return texts[TextId::UnitYear];
    case Unit::Watt:
        return texts[TextId::UnitWatt];
    case Unit::JoulePerHour:
        return texts[TextId::UnitJoulePerHour];
    case Unit::CubicMetrePerHour:
        return texts[TextId::UnitCubicMetrePerHour];
    case Unit::CubicMetrePerMinute:
        return texts[TextId::UnitCubicMetrePerMinute];
    case Unit::CubicMetrePerSecond:
        return texts[TextId::UnitCubicMetrePerSecond];
    case Unit::KilogramPerHour:
        return texts[TextId::UnitKilogramPerHour];
    case Unit::Celsius:
        return texts[TextId::UnitCelsius];
    case Unit::Kelvin:
        return texts[TextId::UnitKelvin];
    case Unit::Bar:
        return texts[TextId::UnitBar];
    case Unit::Volt:
        return texts[TextId::UnitVolt];
    case Unit::Ampere:
        return texts[TextId::UnitAmpere];
    case Unit::Currency:
        return texts[TextId::UnitCurrency];
    case Unit::HcaUnit:
        return texts[TextId::UnitHca];
    case Unit::None:
        break;
    }
    return QString();
}

QLocale tableLocale(const LanguageTable &texts) {
    return QLocale(texts[TextId::ReadingLocale]);
}

// The time divisor of a "per ..." VIFE as a unit word; empty for other VIFEs.
QString perTimeWord(const LanguageTable &texts, VifeCode code) {
    switch (code) {
    case VifeCode::PerSecond:
        return texts[TextId::UnitSecond];
    case VifeCode::PerMinute:
        return texts[TextId::UnitMinute];
    case VifeCode::PerHour:
        return texts[TextId::UnitHour];
    case VifeCode::PerDay:
        return texts[TextId::UnitDay];
    case VifeCode::PerWeek:
        return texts[TextId::ReadingWeek];
    case VifeCode::PerMonth:
        return texts[TextId::UnitMonth];
    case VifeCode::PerYear:
        return texts[TextId::UnitYear];
    default:
        break;
    }
    return QString();
}

// VIFEs that only scale the value (or name a record error) change nothing a person reads.
bool onlyScales(VifeCode code) {
    return code == VifeCode::CorrectionFactor || code == VifeCode::AdditiveOffset ||
           code == VifeCode::RecordError;
}

QString hexOf(QByteArrayView bytes) {
    QByteArray reversed = bytes.toByteArray();
    std::reverse(reversed.begin(), reversed.end()); // most significant first
    return QStringLiteral("0x") + QString::fromLatin1(reversed.toHex().toUpper());
}

QString withUnit(const LanguageTable &texts, const QString &number, const QString &unit) {
    return unit.isEmpty() ? number : texts[TextId::ReadingValueUnit].arg(number, unit);
}

} // namespace

QString quantityWord(const LanguageTable &texts, Quantity quantity) {
    switch (quantity) {
    case Quantity::ManufacturerSpecific:
        return texts[TextId::QuantityManufacturerSpecific];
    case Quantity::ManufacturerData:
        return texts[TextId::QuantityManufacturerData];
    case Quantity::PlainText:
        return texts[TextId::QuantityPlainText];
    case Quantity::Energy:
        return texts[TextId::QuantityEnergy];
    case Quantity::Volume:
        return texts[TextId::QuantityVolume];
    case Quantity::Mass:
        return texts[TextId::QuantityMass];
    case Quantity::OnTime:
        return texts[TextId::QuantityOnTime];
    case Quantity::OperatingTime:
        return texts[TextId::QuantityOperatingTime];
    case Quantity::Power:
        return texts[TextId::QuantityPower];
    case Quantity::VolumeFlow:
        return texts[TextId::QuantityVolumeFlow];
    case Quantity::MassFlow:
        return texts[TextId::QuantityMassFlow];
    case Quantity::FlowTemperature:
        return texts[TextId::QuantityFlowTemperature];
    case Quantity::ReturnTemperature:
        return texts[TextId::QuantityReturnTemperature];
    case Quantity::TemperatureDifference:
        return texts[TextId::QuantityTemperatureDifference];
    case Quantity::ExternalTemperature:
        return texts[TextId::QuantityExternalTemperature];
    case Quantity::Pressure:
        return texts[TextId::QuantityPressure];
    case Quantity::Date:
        return texts[TextId::QuantityDate];
    case Quantity::DateTime:
        return texts[TextId::QuantityDateTime];
    case Quantity::HcaUnits:
        return texts[TextId::QuantityHcaUnits];
    case Quantity::AveragingDuration:
        return texts[TextId::QuantityAveragingDuration];
    case Quantity::ActualityDuration:
        return texts[TextId::QuantityActualityDuration];
    case Quantity::FabricationNumber:
        return texts[TextId::QuantityFabricationNumber];
    case Quantity::EnhancedIdentification:
        return texts[TextId::QuantityEnhancedIdentification];
    case Quantity::BusAddress:
        return texts[TextId::QuantityBusAddress];
    case Quantity::Credit:
        return texts[TextId::QuantityCredit];
    case Quantity::Debit:
        return texts[TextId::QuantityDebit];
    case Quantity::AccessNumber:
        return texts[TextId::QuantityAccessNumber];
    case Quantity::Medium:
        return texts[TextId::QuantityMedium];
    case Quantity::Manufacturer:
        return texts[TextId::QuantityManufacturer];
    case Quantity::ParameterSetIdentification:
        return texts[TextId::QuantityParameterSet];
    case Quantity::ModelVersion:
        return texts[TextId::QuantityModelVersion];
    case Quantity::HardwareVersion:
        return texts[TextId::QuantityHardwareVersion];
    case Quantity::FirmwareVersion:
        return texts[TextId::QuantityFirmwareVersion];
    case Quantity::SoftwareVersion:
        return texts[TextId::QuantitySoftwareVersion];
    case Quantity::CustomerLocation:
        return texts[TextId::QuantityCustomerLocation];
    case Quantity::Customer:
        return texts[TextId::QuantityCustomer];
    case Quantity::ErrorFlags:
        return texts[TextId::QuantityErrorFlags];
    case Quantity::ErrorMask:
        return texts[TextId::QuantityErrorMask];
    case Quantity::DigitalOutput:
        return texts[TextId::QuantityDigitalOutput];
    case Quantity::DigitalInput:
        return texts[TextId::QuantityDigitalInput];
    case Quantity::StorageInterval:
        return texts[TextId::QuantityStorageInterval];
    case Quantity::DurationSinceLastReadout:
        return texts[TextId::QuantitySinceLastReadout];
    case Quantity::Dimensionless:
        return texts[TextId::QuantityDimensionless];
    case Quantity::Voltage:
        return texts[TextId::QuantityVoltage];
    case Quantity::Current:
        return texts[TextId::QuantityCurrent];
    case Quantity::ResetCounter:
        return texts[TextId::QuantityResetCounter];
    case Quantity::CumulationCounter:
        return texts[TextId::QuantityCumulationCounter];
    case Quantity::BatteryOperatingTime:
        return texts[TextId::QuantityBatteryTime];
    case Quantity::Unknown:
        break;
    }
    return texts[TextId::QuantityUnknown];
}

QString unitWord(const LanguageTable &texts, const DataRecord &record) {
    if (record.quantity == Quantity::PlainText)
        return record.unitText;
    QString unit = unitSymbolWord(texts, record.unit);
    for (const VifeCode code : record.vifes) {
        if (const QString per = perTimeWord(texts, code); !per.isEmpty() && !unit.isEmpty())
            unit = texts[TextId::ReadingPerTime].arg(unit, per);
    }
    return unit;
}

QString numberText(const LanguageTable &texts, const DecimalValue &value) {
    QString text = value.text();
    text.replace(u'.', tableLocale(texts).decimalPoint());
    return text;
}

QString valueText(const LanguageTable &texts, const DataRecord &record) {
    if (record.quantity == Quantity::Date || record.quantity == Quantity::DateTime) {
        if (record.timeInvalid)
            return texts[TextId::ReadingClockNotSet];
        if (record.dateTime.isValid())
            return record.dateTime.toString(record.data().size() == 6 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                      : QStringLiteral("yyyy-MM-dd HH:mm"));
        if (record.date.isValid())
            return record.date.toString(Qt::ISODate);
    }
    if (record.quantity == Quantity::ErrorFlags || record.quantity == Quantity::ErrorMask ||
        record.quantity == Quantity::DigitalInput || record.quantity == Quantity::DigitalOutput) {
        if (record.dataLength > 0 && !record.variableLength)
            return record.bits() == 0 && record.quantity == Quantity::ErrorFlags
                       ? texts[TextId::ReadingNoErrorFlags]
                       : hexOf(record.data());
    }
    const QString unit = unitWord(texts, record);
    if (record.value)
        return withUnit(texts, numberText(texts, *record.value), unit);
    if (record.real)
        return withUnit(texts, tableLocale(texts).toString(*record.real, 'g', 7), unit);
    if (!record.text.isEmpty())
        return record.text;
    if (record.bcdLetters)
        return texts[TextId::ReadingDigits].arg(record.bcdDigits());
    if (record.data().isEmpty())
        return texts[TextId::ReadingNoData];
    return texts[TextId::ReadingRawData].arg(
        QStringLiteral("0x") + QString::fromLatin1(record.data().toByteArray().toHex().toUpper()));
}

QString recordText(const LanguageTable &texts, const DataRecord &record) {
    QString text =
        texts[TextId::ReadingValue].arg(quantityWord(texts, record.quantity), valueText(texts, record));
    QStringList qualifiers;
    if (record.storageNumber != 0)
        qualifiers << texts[TextId::ReadingStorage].arg(record.storageNumber);
    if (record.tariff != 0)
        qualifiers << texts[TextId::ReadingTariff].arg(record.tariff);
    if (record.subunit != 0)
        qualifiers << texts[TextId::ReadingSubunit].arg(record.subunit);
    if (record.function == RecordFunction::Maximum)
        qualifiers << texts[TextId::FunctionMaximum];
    else if (record.function == RecordFunction::Minimum)
        qualifiers << texts[TextId::FunctionMinimum];
    else if (record.function == RecordFunction::DuringError)
        qualifiers << texts[TextId::FunctionDuringError];
    const QByteArrayView vifeBytes = record.vifeBytes();
    for (qsizetype i = 0; i < record.vifes.size() && i < vifeBytes.size(); ++i) {
        const VifeCode code = record.vifes.at(i);
        if (!onlyScales(code) && perTimeWord(texts, code).isEmpty())
            qualifiers << texts[TextId::ReadingExtension].arg(hexOf(vifeBytes.sliced(i, 1)));
    }
    return qualifiers.isEmpty()
               ? text
               : texts[TextId::ReadingQualified].arg(text, qualifiers.join(QStringLiteral(", ")));
}

QString statusText(const LanguageTable &texts, quint8 status) {
    const TransportStatus s = TransportStatus::fromByte(status);
    if (s.isClear())
        return texts[TextId::StatusNoError];
    QStringList words;
    if (s.applicationBusy)
        words << texts[TextId::StatusBusy];
    if (s.applicationError)
        words << texts[TextId::StatusApplicationError];
    if (s.abnormalCondition)
        words << texts[TextId::StatusAlarm];
    if (s.powerLow)
        words << texts[TextId::StatusPowerLow];
    if (s.permanentError)
        words << texts[TextId::StatusPermanentError];
    if (s.temporaryError)
        words << texts[TextId::StatusTemporaryError];
    if (s.manufacturerBits != 0)
        words << texts[TextId::StatusManufacturer].arg(s.manufacturerBits);
    return words.join(QStringLiteral(", "));
}

QString mainReadingsText(const LanguageTable &texts, const TelegramReading &reading) {
    switch (reading.state) {
    case ReadingState::NotOpened:
        return QString();
    case ReadingState::NeedsFullFrame:
        return texts[reading.verdict == KeyVerdict::NotNeeded ? TextId::ReadingNeedsFullFrameClear
                                                              : TextId::ReadingNeedsFullFrame];
    case ReadingState::NoRecords:
        return texts[TextId::ReadingNoRecords];
    case ReadingState::Records:
        break;
    }
    QStringList parts;
    for (const qsizetype index : reading.main.indexes())
        parts << recordText(texts, reading.records.at(index));
    if (reading.status)
        parts << texts[TextId::ReadingStatus].arg(statusText(texts, *reading.status));
    if (parts.isEmpty())
        return texts[TextId::ReadingNoRecords];
    return texts[TextId::ReadingMeterReads].arg(parts.join(QStringLiteral("; ")));
}

QString allRecordsText(const LanguageTable &texts, const TelegramReading &reading) {
    if (reading.state != ReadingState::Records || (reading.records.isEmpty() && !reading.stopped))
        return QString();
    QStringList lines{texts[TextId::ReadingAllRecords]};
    for (qsizetype i = 0; i < reading.records.size(); ++i)
        lines << texts[TextId::ReadingRecordLine].arg(i + 1).arg(recordText(texts, reading.records.at(i)));
    if (reading.stopped)
        lines << texts[TextId::ReadingDecodingStopped].arg(reading.reason);
    return lines.join(u'\n');
}

namespace {

QString plainValue(const DataRecord &r) {
    if (r.quantity == Quantity::Date || r.quantity == Quantity::DateTime) {
        if (r.timeInvalid)
            return QStringLiteral("clock not set");
        if (r.dateTime.isValid())
            return r.dateTime.toString(r.data().size() == 6 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                            : QStringLiteral("yyyy-MM-ddTHH:mm"));
        if (r.date.isValid())
            return r.date.toString(Qt::ISODate);
    }
    const QString unit = recordUnitSymbol(r);
    const auto withSymbol = [&unit](const QString &number) {
        return unit.isEmpty() ? number : number + u' ' + unit;
    };
    if (r.value)
        return withSymbol(r.value->text());
    if (r.real)
        return withSymbol(QString::number(*r.real, 'g', 7));
    if (!r.text.isEmpty())
        return u'"' + r.text + u'"';
    if (r.bcdLetters)
        return QStringLiteral("digits ") + r.bcdDigits();
    if (r.data().isEmpty())
        return QStringLiteral("no data");
    return QStringLiteral("data 0x") + QString::fromLatin1(r.data().toByteArray().toHex().toUpper());
}

// The VIFEs that change the meaning (a time divisor is in the unit already).
QStringList meaningVifes(const DataRecord &r) {
    QStringList names;
    for (const VifeCode code : r.vifes) {
        if (onlyScales(code) || (code >= VifeCode::PerSecond && code <= VifeCode::PerYear))
            continue;
        names << vifeName(code);
    }
    return names;
}

QString stateName(ReadingState state) {
    switch (state) {
    case ReadingState::Records:
        return QStringLiteral("read");
    case ReadingState::NeedsFullFrame:
        return QStringLiteral("needs full frame");
    case ReadingState::NoRecords:
        return QStringLiteral("no records");
    case ReadingState::NotOpened:
        break;
    }
    return QStringLiteral("not read");
}

QString whyNotRead(const TelegramReading &reading) {
    if (reading.state == ReadingState::NeedsFullFrame)
        return reading.verdict == KeyVerdict::NotNeeded
                   ? QStringLiteral("the values need a full frame of this meter first")
                   : QStringLiteral("key correct; the values need a full frame of this meter first");
    return reading.reason;
}

} // namespace

QString recordLine(const DataRecord &r) {
    QStringList qualifiers{QStringLiteral("storage %1").arg(r.storageNumber)};
    if (r.tariff != 0)
        qualifiers << QStringLiteral("tariff %1").arg(r.tariff);
    if (r.subunit != 0)
        qualifiers << QStringLiteral("subunit %1").arg(r.subunit);
    if (r.function != RecordFunction::Instantaneous)
        qualifiers << functionName(r.function);
    qualifiers << meaningVifes(r);
    if (r.recordError)
        qualifiers << recordErrorName(*r.recordError);
    return quantityName(r.quantity) + QStringLiteral(": ") + plainValue(r) + QStringLiteral(" (") +
           qualifiers.join(QStringLiteral(", ")) + u')';
}

QStringList recordLines(const TelegramReading &reading) {
    if (reading.state != ReadingState::Records)
        return {QStringLiteral("records: %1: %2").arg(stateName(reading.state), whyNotRead(reading))};
    QStringList lines{
        QStringLiteral("records: %1%2")
            .arg(reading.records.size())
            .arg(reading.compact
                     ? QStringLiteral(" (compact frame, with the layout of an earlier full frame)")
                     : QString())};
    for (const DataRecord &r : reading.records)
        lines << QStringLiteral("  ") + recordLine(r);
    if (reading.stopped)
        lines << QStringLiteral("  decoding stopped: ") + reading.reason;
    return lines;
}

QString mainReadingLine(const TelegramReading &reading) {
    if (reading.state == ReadingState::NotOpened)
        return QString();
    if (reading.state != ReadingState::Records)
        return whyNotRead(reading);
    if (!reading.main.reading)
        return QStringLiteral("none (no volume, energy or heat cost allocator record)");
    const DataRecord &r = reading.records.at(*reading.main.reading);
    return quantityName(r.quantity) + u' ' + plainValue(r);
}

QString statusWords(quint8 status) {
    const TransportStatus s = TransportStatus::fromByte(status);
    if (s.isClear())
        return QStringLiteral("ok");
    QStringList words;
    if (s.applicationBusy)
        words << QStringLiteral("application_busy");
    if (s.applicationError)
        words << QStringLiteral("application_error");
    if (s.abnormalCondition)
        words << QStringLiteral("alarm");
    if (s.powerLow)
        words << QStringLiteral("power_low");
    if (s.permanentError)
        words << QStringLiteral("permanent_error");
    if (s.temporaryError)
        words << QStringLiteral("temporary_error");
    if (s.manufacturerBits != 0)
        words << QStringLiteral("manufacturer_%1").arg(s.manufacturerBits);
    return words.join(QStringLiteral(", "));
}

QJsonObject recordJson(const DataRecord &r) {
    QJsonObject o{
        {QStringLiteral("quantity"), quantityName(r.quantity)},
        {QStringLiteral("unit"), recordUnitSymbol(r)},
        {QStringLiteral("storage"), double(r.storageNumber)},
        {QStringLiteral("tariff"), double(r.tariff)},
        {QStringLiteral("subunit"), double(r.subunit)},
        {QStringLiteral("function"), functionName(r.function)},
        {QStringLiteral("dif_vif"), QString::fromLatin1(r.header().toByteArray().toHex().toUpper())}};
    if (const auto number = r.number()) {
        o.insert(QStringLiteral("value"), *number);
        o.insert(QStringLiteral("value_text"), r.value ? r.value->text() : QString::number(*r.real, 'g', 7));
    } else {
        o.insert(QStringLiteral("value"), QJsonValue());
        o.insert(QStringLiteral("value_text"), plainValue(r));
    }
    if ((r.quantity == Quantity::Date || r.quantity == Quantity::DateTime) && !r.timeInvalid &&
        r.date.isValid())
        o.insert(QStringLiteral("date"), plainValue(r));
    if (const QStringList vifes = meaningVifes(r); !vifes.isEmpty())
        o.insert(QStringLiteral("vifes"), QJsonArray::fromStringList(vifes));
    if (r.recordError)
        o.insert(QStringLiteral("record_error"), recordErrorName(*r.recordError));
    return o;
}

QJsonObject recordsJson(const TelegramReading &reading) {
    QJsonArray records, main;
    for (const DataRecord &r : reading.records)
        records.append(recordJson(r));
    for (const qsizetype index : reading.main.indexes())
        main.append(double(index));
    QJsonObject o{{QStringLiteral("records"), records},
                  {QStringLiteral("records_state"), stateName(reading.state)},
                  {QStringLiteral("main_readings"), main},
                  {QStringLiteral("compact"), reading.compact}};
    if (reading.state != ReadingState::Records || reading.stopped)
        o.insert(QStringLiteral("records_reason"), whyNotRead(reading));
    if (reading.status)
        o.insert(QStringLiteral("status"), statusWords(*reading.status));
    return o;
}

} // namespace ReadingText
