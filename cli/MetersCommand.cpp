// talvencfg-cli meters: the wM-Bus access list, exchanged as CSV files with spreadsheets.
#include "cli/CliCommand.h"

#include "files/AtomicFile.h"
#include "files/BoundedFile.h"
#include "texts/LanguageTable.h"
#include "meters/AccessCsv.h"
#include "meters/AccessList.h"
#include "history/SettingsChanges.h"
#include "xml/XmlFile.h"
#include "meters/AccessImport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool readList(const AppPaths &paths, QList<AccessRow> *rows) {
    QString error;
    if (!readAccessList(paths.accessFile(), rows, &error)) {
        Cli::fail(error, Cli::ExitCode::Failed);
        return false;
    }
    // The list ends at the first row without a manufacturer, as in the dialog.
    *rows = AccessImport::listedMeters(*rows);
    return true;
}

QString keyText(const AccessRow &row) {
    QStringList cells;
    for (int k = 0; k < AccessKeyBytes; ++k)
        cells << row[AccessKey1 + k];
    return cells.join(QLatin1Char(' ')).trimmed();
}

bool keySet(const AccessRow &row) {
    return row[AccessKeyEnable].trimmed().toUpper() == QLatin1String("Y");
}

int list(const AppPaths &paths, bool json, bool showKeys) {
    QList<AccessRow> rows;
    if (!readList(paths, &rows))
        return Cli::ExitCode::Failed;
    if (json) {
        QJsonArray array;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const AccessRow &row = rows.at(r);
            QJsonObject o{{QStringLiteral("row"), int(r + 1)},
                          {QStringLiteral("enable"), row[AccessEnable]},
                          {QStringLiteral("manufacturerId"), row[AccessManufacturerId]},
                          {QStringLiteral("address"), row[AccessAddress]},
                          {QStringLiteral("version"), row[AccessVersion]},
                          {QStringLiteral("deviceType"), row[AccessDeviceType]},
                          {QStringLiteral("keyEnable"), row[AccessKeyEnable]},
                          {QStringLiteral("mnemonic"), row[AccessMnemonic]}};
            if (showKeys) {
                QJsonArray key;
                for (int k = 0; k < AccessKeyBytes; ++k)
                    key.append(row[AccessKey1 + k]);
                o[QStringLiteral("key")] = key;
            }
            array.append(o);
        }
        Cli::out() << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return Cli::ExitCode::Done;
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const AccessRow &row = rows.at(r);
        QString line;
        QTextStream(&line) << "row " << (r + 1) << ": enable " << row[AccessEnable] << ", manufacturer id "
                           << row[AccessManufacturerId] << ", address " << row[AccessAddress] << ", version "
                           << row[AccessVersion] << ", device type " << row[AccessDeviceType] << ", key "
                           << (keySet(row) ? "set" : "none")
                           << (showKeys ? QStringLiteral(" [%1]").arg(keyText(row)) : QString())
                           << ", mnemonic \"" << row[AccessMnemonic] << '"';
        Cli::out() << Cli::shown(line) << '\n';
    }
    return Cli::ExitCode::Done;
}

enum class ImportMode { New, Replace, Append };

int import(const AppPaths &paths, const QString &csvPath, ImportMode mode) {
    QByteArray bytes;
    if (QString error; !AccessImport::readFile(csvPath, &bytes, &error))
        return Cli::fail(QStringLiteral("cannot read %1: %2").arg(csvPath, error), Cli::ExitCode::Failed);
    // From reading the list to writing it, no other program changes the configuration.
    ConfigLock lock(paths.projectDir);
    if (!Cli::lockConfiguration(&lock))
        return Cli::ExitCode::Failed;
    // A list that is replaced need not be readable.
    QList<AccessRow> existing;
    if (mode != ImportMode::Replace && !readList(paths, &existing))
        return Cli::ExitCode::Failed;
    if (mode == ImportMode::New && !existing.isEmpty())
        return Cli::fail(QStringLiteral("the list already holds %1 meters; say --replace or --append")
                             .arg(existing.size()));

    const AccessImport::Preview plan = AccessImport::preview(
        bytes, existing,
        mode == ImportMode::Append ? AccessImport::Mode::Append : AccessImport::Mode::Replace);
    if (!plan.accepted()) {
        for (const QString &problem : plan.problems)
            Cli::err() << "talvencfg-cli: " << csvPath << ": " << problem << '\n';
        Cli::err() << "talvencfg-cli: nothing written" << Qt::endl;
        return Cli::ExitCode::Failed;
    }
    QString error;
    QByteArray before; // for the history's list of what changed
    (void)BoundedFile::readFile(paths.accessFile(), XmlFile::MaxFileSize, &before);
    if (!saveAccessList(paths.accessFile(), plan.rows, &error))
        return Cli::fail(QStringLiteral("cannot write %1: %2").arg(paths.accessFile(), error),
                         Cli::ExitCode::Failed);
    if (!appendSaveEntry(paths.projectDir, QStringLiteral("wMBus_Access.xml"),
                         accessListChanges(before, accessListToXml(plan.rows)), &error))
        Cli::err() << "talvencfg-cli: " << error << Qt::endl;
    Cli::out() << "wrote " << paths.accessFile() << ": " << plan.meters.size() << " meters imported, "
               << plan.rows.size() << " in the list\n";
    return Cli::ExitCode::Done;
}

int exportList(const AppPaths &paths, const QString &output, bool showKeys) {
    QList<AccessRow> rows;
    if (!readList(paths, &rows))
        return Cli::ExitCode::Failed;
    QByteArray bytes;
    QString error;
    if (!AccessImport::exportBytes(rows, showKeys, &bytes, &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    if (output.isEmpty() || output == QLatin1String("-")) {
        Cli::out().flush();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return Cli::fail(QStringLiteral("cannot write to standard output"), Cli::ExitCode::Failed);
        return Cli::ExitCode::Done;
    }
    // The keys are secrets: the file is for its owner only, as the list itself.
    if (!writeFileAtomically(output, bytes, {.ownerOnly = true}, &error))
        return Cli::fail(QStringLiteral("cannot write %1: %2").arg(output, error), Cli::ExitCode::Failed);
    Cli::out() << "wrote " << output << ": " << rows.size() << " meters\n";
    return Cli::ExitCode::Done;
}

} // namespace

namespace Cli {

int metersList(const Invocation &invocation) {
    return list(invocation.paths, invocation.isSet(Options::Json), invocation.isSet(Options::ShowKeys));
}

int metersImport(const Invocation &invocation) {
    const ImportMode mode = invocation.isSet(Options::Replace)  ? ImportMode::Replace
                            : invocation.isSet(Options::Append) ? ImportMode::Append
                                                                : ImportMode::New;
    return import(invocation.paths, invocation.arguments.constFirst(), mode);
}

int metersExport(const Invocation &invocation) {
    return exportList(invocation.paths, invocation.value(Options::Output),
                      invocation.isSet(Options::ShowKeys));
}

} // namespace Cli
