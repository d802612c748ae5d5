// talvencfg-cli config: New Configuration and Open Configuration without a window.
#include "cli/CliCommand.h"

#include "app/ConfigList.h"
#include "app/ConfigName.h"
#include "common/LanguageTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int create(const QString &name) {
    const AppPaths &paths = Cli::appPaths();
    // The windows create PROJECTS at start-up; a data folder given with --data may not have it yet.
    if (!QDir(paths.projectsDir).exists() && !QDir().mkpath(paths.projectsDir))
        return Cli::fail(QStringLiteral("cannot create %1").arg(paths.projectsDir), 1);
    if (const std::optional<TextId> refusal = ConfigName::create(paths.projectsDir, name)) {
        LanguageTable texts;
        texts.loadDefaults();
        return Cli::fail(texts[*refusal], 1);
    }
    Cli::out() << "created " << AppPaths::join(paths.projectsDir, name) << '\n';
    return 0;
}

int list(bool json) {
    const AppPaths &paths = Cli::appPaths();
    const QStringList names = ConfigList::existingConfigurations(paths.projectsDir);
    if (!json) {
        for (const QString &name : names)
            Cli::out() << name << '\n';
        return 0;
    }
    QJsonArray array;
    for (const QString &name : names)
        array.append(QJsonObject{{QStringLiteral("name"), name},
                                 {QStringLiteral("path"), AppPaths::join(paths.projectsDir, name)}});
    Cli::out() << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace

namespace Cli {

int runConfig(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Create a configuration in PROJECTS (the rules of New Configuration) or list them "
                       "(the order of Open Configuration)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("new NAME, or list"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("list: print a JSON array"));
    parser.addOption(jsonOption);
    if (int exitCode = 0; !parseArguments(parser, args, &exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    const QString action = positional.value(0);
    if (action == QLatin1String("new")) {
        if (positional.size() != 2 || parser.isSet(jsonOption))
            return fail(QStringLiteral("config: say 'new NAME'"));
        return create(positional.at(1));
    }
    if (action == QLatin1String("list")) {
        if (positional.size() != 1)
            return fail(QStringLiteral("config list takes no arguments"));
        return list(parser.isSet(jsonOption));
    }
    return fail(QStringLiteral("config: say 'new NAME' or 'list'"));
}

} // namespace Cli
