#include "meters/ManufacturerCell.h"

#include "wmbus/MeterIdentity.h"

QString manufacturerCellText(const QString &text) {
    const std::optional<quint16> code = MeterIdentity::manufacturerCode(QStringView(text).trimmed());
    return code ? MeterIdentity::hexText(*code, 4) : text;
}
