// talvencfg-cli meters: the wM-Bus access list, exchanged as CSV files with spreadsheets.
#include "cli/CliCommand.h"

#include "common/AtomicFile.h"
#include "meters/AccessCsv.h"
#include "meters/AccessList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// A CSV file of 32 meters is a few kilobytes; anything far larger is not one.
constexpr qint64 CsvLimit = 1024 * 1024;

bool readList(const AppPaths &paths, QList<AccessRow> *rows) {
    QString error;
    if (!readAccessList(paths.accessFile, rows, &error)) {
        Cli::fail(error, 1);
        return false;
    }
    // The list ends at the first row without a manufacturer, as in the dialog.
    for (qsizetype i = 0; i < rows->size(); ++i) {
        if (endsAccessList(rows->at(i))) {
            rows->resize(i);
            break;
        }
    }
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
        return 1;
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
        return 0;
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const AccessRow &row = rows.at(r);
        Cli::out() << "row " << (r + 1) << ": enable " << row[AccessEnable] << ", manufacturer id "
                   << row[AccessManufacturerId] << ", address " << row[AccessAddress] << ", version "
                   << row[AccessVersion] << ", device type " << row[AccessDeviceType] << ", key "
                   << (keySet(row) ? "set" : "none");
        if (showKeys)
            Cli::out() << " [" << keyText(row) << ']';
        Cli::out() << ", mnemonic \"" << row[AccessMnemonic] << "\"\n";
    }
    return 0;
}

enum class ImportMode { New, Replace, Append };

int import(const AppPaths &paths, const QString &csvPath, ImportMode mode) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return Cli::fail(QStringLiteral("cannot read %1: %2").arg(csvPath, file.errorString()), 1);
    const QByteArray bytes = file.read(CsvLimit + 1);
    if (bytes.size() > CsvLimit)
        return Cli::fail(QStringLiteral("%1 is larger than %2 bytes; it is not a list of meters")
                             .arg(csvPath)
                             .arg(CsvLimit),
                         1);
    // A list that is replaced need not be readable.
    QList<AccessRow> existing;
    if (mode != ImportMode::Replace && !readList(paths, &existing))
        return 1;
    if (mode == ImportMode::New && !existing.isEmpty())
        return Cli::fail(QStringLiteral("the list already holds %1 meters; say --replace or --append")
                             .arg(existing.size()));

    LanguageTable texts;
    texts.loadDefaults();
    QList<AccessCsv::Meter> meters;
    QStringList problems;
    QList<AccessRow> rows;
    if (AccessCsv::readMeters(bytes, &meters, &problems))
        (void)AccessCsv::combine(mode == ImportMode::Append ? existing : QList<AccessRow>(), meters, texts,
                                 &rows, &problems);
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            Cli::err() << "talvencfg-cli: " << csvPath << ": " << problem << '\n';
        Cli::err() << "talvencfg-cli: nothing written" << Qt::endl;
        return 1;
    }
    QString error;
    if (!saveAccessList(paths.accessFile, rows, &error))
        return Cli::fail(QStringLiteral("cannot write %1: %2").arg(paths.accessFile, error), 1);
    Cli::out() << "wrote " << paths.accessFile << ": " << meters.size() << " meters imported, " << rows.size()
               << " in the list\n";
    return 0;
}

int exportList(const AppPaths &paths, const QString &output, bool showKeys) {
    QList<AccessRow> rows;
    if (!readList(paths, &rows))
        return 1;
    QByteArray bytes;
    QString error;
    if (!AccessCsv::toCsv(rows, showKeys, &bytes, &error))
        return Cli::fail(error, 1);
    if (output.isEmpty() || output == QLatin1String("-")) {
        Cli::out().flush();
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return Cli::fail(QStringLiteral("cannot write to standard output"), 1);
        return 0;
    }
    // The keys are secrets: the file is for its owner only, as the list itself.
    if (!writeFileAtomically(output, bytes, {.ownerOnly = true}, &error))
        return Cli::fail(QStringLiteral("cannot write %1: %2").arg(output, error), 1);
    Cli::out() << "wrote " << output << ": " << rows.size() << " meters\n";
    return 0;
}

} // namespace

namespace Cli {

int runMeters(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "List a configuration's wM-Bus access list, import meters from a CSV file or export them to one. "
        "The CSV file has a header row naming the columns Enable, ManufacturerID, Address, Version, "
        "DeviceType, Key, KeyEnable, Mnemonic in any order (the first four are needed); comma or semicolon "
        "separated; UTF-8 or Windows-1252. ManufacturerID may be three letters, Key 32 hexadecimal digits. "
        "Import checks every row as the wM-Bus Access dialog does and writes nothing when one fails."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("action"),
                                 QStringLiteral("list CONFIG, import CONFIG FILE, or export CONFIG"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("list: print a JSON array"));
    const QCommandLineOption keysOption(QStringLiteral("show-keys"),
                                        QStringLiteral("list, export: include the meter keys"));
    const QCommandLineOption replaceOption(QStringLiteral("replace"),
                                           QStringLiteral("import: the file's meters replace the list"));
    const QCommandLineOption appendOption(QStringLiteral("append"),
                                          QStringLiteral("import: the file's meters follow the list's"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("export: write FILE instead of standard output"),
                                          QStringLiteral("FILE"));
    parser.addOptions({jsonOption, keysOption, replaceOption, appendOption, outputOption});
    if (int exitCode = 0; !parseArguments(parser, args, &exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    const QString action = positional.value(0);
    const auto only = [&](std::initializer_list<const QCommandLineOption *> allowed) {
        for (const QCommandLineOption *option :
             {&jsonOption, &keysOption, &replaceOption, &appendOption, &outputOption}) {
            if (parser.isSet(*option) && std::find(allowed.begin(), allowed.end(), option) == allowed.end())
                return false;
        }
        return true;
    };
    const bool isList =
        action == QLatin1String("list") && positional.size() == 2 && only({&jsonOption, &keysOption});
    const bool isImport = action == QLatin1String("import") && positional.size() == 3 &&
                          only({&replaceOption, &appendOption}) &&
                          !(parser.isSet(replaceOption) && parser.isSet(appendOption));
    const bool isExport =
        action == QLatin1String("export") && positional.size() == 2 && only({&outputOption, &keysOption});
    if (!isList && !isImport && !isExport)
        return fail(QStringLiteral("meters: say 'list CONFIG [--json] [--show-keys]', 'import CONFIG FILE "
                                   "[--replace | --append]' or 'export CONFIG [-o FILE] [--show-keys]'"));
    AppPaths paths;
    if (QString error; !resolveConfiguration(positional.at(1), &paths, &error))
        return fail(error, 1);
    if (isList)
        return list(paths, parser.isSet(jsonOption), parser.isSet(keysOption));
    if (isExport)
        return exportList(paths, parser.value(outputOption), parser.isSet(keysOption));
    const ImportMode mode = parser.isSet(replaceOption)  ? ImportMode::Replace
                            : parser.isSet(appendOption) ? ImportMode::Append
                                                         : ImportMode::New;
    return import(paths, positional.at(2), mode);
}

} // namespace Cli
