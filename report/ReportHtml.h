#pragma once

#include "report/ReportModel.h"

#include <QString>

// The report as one HTML document in the language of `texts`: for a browser, and the text of the
// PDF (laid out by QTextDocument, which takes HTML 4 tables and simple styles only).
[[nodiscard]] QString reportHtml(const ReportModel &model, const LanguageTable &texts);
