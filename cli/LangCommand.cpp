#include "cli/CliCommand.h"
#include "texts/LanguageTable.h"
#include "i18n/LanguageFile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

int show(const QStringList &files, bool json) {
    LanguageTable table;
    table.loadDefaults();
    if (!files.isEmpty()) {
        QString error;
        if (!LanguageFile::read(table, files.first(), &error))
            return Cli::fail(QStringLiteral("cannot read %1: %2").arg(files.first(), error),
                             Cli::ExitCode::Failed);
    }
    if (json) {
        Cli::out()
            << QJsonDocument(QJsonArray::fromStringList(table.entries())).toJson(QJsonDocument::Compact)
            << '\n';
        return Cli::ExitCode::Done;
    }
    for (int i = 0; i < table.size(); ++i)
        Cli::out() << i << "\t\"" << Cli::shown(table.entries().at(i)) << "\"\n";
    return Cli::ExitCode::Done;
}

int checkFile(const QString &path) {
    QString text;
    if (QString error; !LanguageFile::readText(path, &text, &error))
        return Cli::fail(QStringLiteral("cannot read %1: %2").arg(path, error), Cli::ExitCode::Failed);
    const QStringList lines = LanguageTable::splitLines(text);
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
        Cli::out() << "line " << (i + 1) << ": " << Cli::shown(LanguageTable::describe(line)) << '\n';
    }
    const auto distinct = std::count(seen.cbegin(), seen.cend(), true);
    Cli::out() << set << " entry lines (" << distinct << " of " << LanguageTable::DefaultCount
               << " entries set), " << ignored << " lines ignored\n";
    return Cli::ExitCode::Done;
}

} // namespace

namespace Cli {

int langShow(const Invocation &invocation) {
    return show(invocation.arguments, invocation.isSet(Options::Json));
}

int langCheck(const Invocation &invocation) {
    return checkFile(invocation.arguments.first());
}

} // namespace Cli
