#include "cli/CliCommand.h"
#include "common/LanguageTable.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

int show(const QStringList &files, bool json) {
    LanguageTable table;
    table.loadDefaults();
    if (!files.isEmpty()) {
        QString error;
        if (!table.readLanguageFile(files.first(), &error))
            return Cli::fail(QStringLiteral("cannot read %1: %2").arg(files.first(), error), 1);
    }
    if (json) {
        Cli::out()
            << QJsonDocument(QJsonArray::fromStringList(table.entries())).toJson(QJsonDocument::Compact)
            << '\n';
        return 0;
    }
    for (int i = 0; i < table.size(); ++i)
        Cli::out() << i << "\t\"" << table.entries().at(i) << "\"\n";
    return 0;
}

int check(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Cli::fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()), 1);
    const QStringList lines = LanguageTable::splitLines(LanguageTable::decode(file.readAll()));
    int set = 0;
    int ignored = 0;
    QList<bool> seen(LanguageTable::DefaultCount, false);
    for (int i = 0; i < lines.size(); ++i) {
        const LanguageLine line = LanguageTable::parseLine(lines.at(i));
        if (line.kind == LanguageLine::Entry) {
            ++set;
            seen[line.index] = true;
        } else {
            ++ignored;
        }
        Cli::out() << "line " << (i + 1) << ": " << LanguageTable::describe(line) << '\n';
    }
    const auto distinct = std::count(seen.cbegin(), seen.cend(), true);
    Cli::out() << set << " entry lines (" << distinct << " of " << LanguageTable::DefaultCount
               << " entries set), " << ignored << " lines ignored\n";
    return 0;
}

} // namespace

namespace Cli {

int runLang(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Show the language table or check a .lng file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("show or check"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("a .lng file"),
                                 QStringLiteral("[FILE]"));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("show: print one JSON array of the %1 texts").arg(TextCount));
    parser.addOption(jsonOption);
    if (int exitCode = 0; !parseArguments(parser, args, &exitCode))
        return exitCode;
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return fail(QStringLiteral("lang: say 'show' or 'check'"));
    const QString action = positional.takeFirst();
    if (action == QLatin1String("show")) {
        if (positional.size() > 1)
            return fail(QStringLiteral("lang show: at most one FILE"));
        return show(positional, parser.isSet(jsonOption));
    }
    if (action == QLatin1String("check")) {
        if (positional.size() != 1)
            return fail(QStringLiteral("lang check: give exactly one FILE"));
        return check(positional.first());
    }
    return fail(QStringLiteral("lang: unknown action '%1'").arg(action));
}

} // namespace Cli
