#pragma once

#include "report/ReportModel.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <optional>

enum class ReportFormat { Pdf, Html, Csv, Json };

// "pdf", "html", "csv", "json" (a file's extension or --format's value, any case); "htm" is HTML.
[[nodiscard]] std::optional<ReportFormat> reportFormatNamed(const QString &name);
// By the file's extension.
[[nodiscard]] std::optional<ReportFormat> reportFormatOfPath(const QString &path);
[[nodiscard]] QString reportFormatName(ReportFormat format);

// US Letter where the locale's territory uses it, A4 elsewhere.
[[nodiscard]] bool reportUsesLetter(const QLocale &locale = QLocale::system());

// The report's bytes in `format`, in the language of `texts` (PDF and HTML).
[[nodiscard]] bool reportBytes(const ReportModel &model, ReportFormat format, const LanguageTable &texts,
                               bool letter, QByteArray *bytes, QString *error);
// Writes the report atomically as `path`: a path that cannot be written gives the system's reason
// and leaves no file, nor a part of one.
[[nodiscard]] bool writeReport(const ReportModel &model, ReportFormat format, const QString &path,
                               const LanguageTable &texts, QString *error, bool letter = reportUsesLetter());
