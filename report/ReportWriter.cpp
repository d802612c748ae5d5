/*
 * Turns a finished ReportModel into the bytes of one of four formats and writes them to a file.
 * writeReport() has reportBytes() make the whole content in memory first, so a report that cannot
 * be made never touches the target path. PDF is laid out from the same HTML that the HTML format
 * saves, so a change to reportHtml() shows in both. The language table reaches only those two; CSV
 * and JSON are made from the model alone.
 */
#include "report/ReportWriter.h"

#include "base/Error.h"
#include "files/AtomicFile.h"
#include "report/PdfRenderer.h"
#include "report/ReportData.h"
#include "report/ReportHtml.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

std::optional<ReportFormat> reportFormatNamed(const QString &name) {
    const QString n = name.toLower();
    if (n == QLatin1String("pdf"))
        return ReportFormat::Pdf;
    if (n == QLatin1String("html") || n == QLatin1String("htm"))
        return ReportFormat::Html;
    if (n == QLatin1String("csv"))
        return ReportFormat::Csv;
    if (n == QLatin1String("json"))
        return ReportFormat::Json;
    return std::nullopt;
}

std::optional<ReportFormat> reportFormatOfPath(const QString &path) {
    // Only the part after the last dot counts: "house.v2.HTML" gives "HTML" and so Html. A path
    // without an extension gives an empty name and no format.
    return reportFormatNamed(QFileInfo(path).suffix());
}

QString reportFormatName(ReportFormat format) {
    switch (format) {
    case ReportFormat::Pdf:
        return QStringLiteral("pdf");
    case ReportFormat::Html:
        return QStringLiteral("html");
    case ReportFormat::Csv:
        return QStringLiteral("csv");
    case ReportFormat::Json:
        // Json leaves the switch for the last return, so the function returns a value on every
        // path.
        break;
    }
    return QStringLiteral("json");
}

bool reportUsesLetter(const QLocale &locale) {
    static constexpr QLocale::Territory letter[] = {
        QLocale::UnitedStates, QLocale::Canada,     QLocale::Mexico,    QLocale::Chile,
        QLocale::Colombia,     QLocale::Venezuela,  QLocale::Guatemala, QLocale::CostaRica,
        QLocale::Philippines,  QLocale::PuertoRico,
    };
    // A locale whose territory is not in the list, or that names none, gets A4.
    return std::find(std::begin(letter), std::end(letter), locale.territory()) != std::end(letter);
}

bool reportBytes(const ReportModel &model, ReportFormat format, const LanguageTable &texts, bool letter,
                 QByteArray *bytes, QString *error) {
    switch (format) {
    case ReportFormat::Html:
        *bytes = reportHtml(model, texts).toUtf8();
        return true;
    case ReportFormat::Csv:
        *bytes = reportCsv(model);
        return true;
    case ReportFormat::Json:
        *bytes = QJsonDocument(reportJson(model)).toJson(QJsonDocument::Indented);
        return true;
    case ReportFormat::Pdf:
        // PDF is handled after the switch because it is the only format here that can fail;
        // `letter` matters to it alone.
        break;
    }
    QString reason;
    if (!PdfRenderer::render(reportHtml(model, texts),
                             texts[TextId::ReportTitle] + QStringLiteral(" – ") + model.configuration,
                             texts[TextId::ReportPage], letter, bytes, &reason))
        return failWith(error, texts[TextId::ReportPdfUnavailable].arg(reason));
    return true;
}

bool writeReport(const ReportModel &model, ReportFormat format, const QString &path,
                 const LanguageTable &texts, QString *error, bool letter) {
    QByteArray bytes;
    if (!reportBytes(model, format, texts, letter, &bytes, error))
        return false;
    // The low-level reason is kept apart so that it can be set into a translated sentence with the
    // path.
    QString reason;
    if (!writeFileAtomically(path, bytes, {}, &reason, texts))
        return failWith(error, texts[TextId::ReportWriteFailed].arg(QDir::toNativeSeparators(path), reason));
    return true;
}
