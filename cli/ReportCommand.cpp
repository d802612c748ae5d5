// talvencfg-cli report: the commissioning report, made by the same core as the report window.
#include "cli/CliCommand.h"
#include "cli/ExitCode.h"
#include "cli/Invocation.h"
#include "report/ReportModel.h"
#include "report/ReportWriter.h"
#include "texts/LanguageTable.h"

#include <QDir>

namespace Cli {

int report(const Invocation &invocation) {
    using namespace Options;
    const QString path = invocation.value(Output);
    // The runner's check has made sure that one of them names a format.
    const std::optional<ReportFormat> format =
        invocation.isSet(Format) ? reportFormatNamed(invocation.value(Format)) : reportFormatOfPath(path);
    const ReportInput input{
        invocation.value(Installer), invocation.value(Customer), invocation.value(Notes), {}};
    ReportModel model;
    QString error;
    if (!buildReport(invocation.paths, input, &model, &error, LanguageTable::english()))
        return fail(QStringLiteral("report: %1").arg(error), ExitCode::Failed);
    if (!writeReport(model, *format, path, LanguageTable::english(), &error))
        return fail(QStringLiteral("report: %1").arg(error), ExitCode::Failed);
    if (!model.historyProblem.isEmpty())
        err() << "talvencfg-cli: report: " << model.historyProblem << Qt::endl;
    if (model.history.unreadable > 0)
        err() << "talvencfg-cli: report: " << model.history.unreadable
              << " entries of the history could not be read" << Qt::endl;
    out() << "wrote " << QDir::toNativeSeparators(path) << Qt::endl;
    return ExitCode::Done;
}

} // namespace Cli
