#pragma once

#include "report/ReportModel.h"

#include <QByteArray>
#include <QJsonObject>

// The report's facts for machines, with machine names and UTC times (ISO 8601), whatever the
// language: JSON as one object, CSV as one table of section, row, field and value.
[[nodiscard]] QJsonObject reportJson(const ReportModel &model);
[[nodiscard]] QByteArray reportCsv(const ReportModel &model);
