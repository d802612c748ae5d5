#include "cli/CommandRunner.h"

#include "cli/CliCommand.h"
#include "cli/CommandDocs.h"
#include "cli/CommandTable.h"
#include "config/ConfigFolder.h"

#include <QCommandLineParser>

namespace {

// The help option and only the options in `allowed` (every option of the group's help when
// nullptr). The help is the group's own (commandHelp()), not the parser's, which would name the
// program without the command and offer the toolkit's options.
void setUp(QCommandLineParser &parser, const CommandGroup &group, const QList<const CliOption *> *allowed) {
    for (const OptionHelp &help : group.options) {
        if (!help.option)
            parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
        else if (!allowed || allowed->contains(help.option))
            parser.addOption(
                QCommandLineOption(help.option->names, help.description, help.option->valueName));
    }
    for (const ArgumentHelp &argument : group.arguments)
        parser.addPositionalArgument(argument.name, argument.description, argument.syntax);
}

// The leaf that the words name, or the usage error of the group.
const LeafCommand *findLeaf(const CommandGroup &group, const QStringList &positional, QString *error) {
    const QList<const LeafCommand *> leaves = Cli::leavesOf(group.word);
    if (leaves.size() == 1 && leaves.constFirst()->words.size() == 1)
        return leaves.constFirst();
    const QString action = positional.value(0);
    for (const LeafCommand *leaf : leaves) {
        if (leaf->words.at(1) == action)
            return leaf;
    }
    const bool unknown = !positional.isEmpty() && !group.unknownAction.isEmpty() &&
                         (group.unknownActionWords < 0 || positional.size() == group.unknownActionWords);
    *error = unknown ? group.unknownAction.arg(action) : group.noAction;
    return nullptr;
}

// An option that the group knows but this leaf does not take: which leaves take it.
QString misplaced(const LeafCommand &leaf, const QStringList &names) {
    const QString name = names.value(0);
    QStringList owners;
    for (const LeafCommand *other : Cli::leavesOf(leaf.words.constFirst())) {
        for (const CliOption *option : other->options) {
            if (option->names.contains(name))
                owners << QLatin1Char('\'') + other->name() + QLatin1Char('\'');
        }
    }
    return QStringLiteral("%1: %2 belongs to %3")
        .arg(leaf.name(), CliOption::typed(name), owners.join(QStringLiteral(" or ")));
}

} // namespace

namespace Cli {

int runCommand(const QString &word, const QStringList &args, const AppPaths &paths) {
    const CommandGroup *commandGroup = group(word);
    if (!commandGroup)
        return fail(QStringLiteral("unknown command '%1'; see 'talvencfg-cli --help'").arg(word));
    // First with every option of the group, for its help and to find the action.
    QCommandLineParser groupParser;
    setUp(groupParser, *commandGroup, nullptr);
    if (!groupParser.parse(args))
        return fail(groupParser.errorText());
    if (groupParser.isSet(QStringLiteral("help"))) {
        out() << commandHelp(word);
        return ExitCode::Done;
    }
    QString error;
    const LeafCommand *leaf = findLeaf(*commandGroup, groupParser.positionalArguments(), &error);
    if (!leaf)
        return fail(error);

    // Then with the leaf's own options, so that one of another action is refused.
    QCommandLineParser parser;
    setUp(parser, *commandGroup, &leaf->options);
    if (!parser.parse(args))
        return fail(misplaced(*leaf, parser.unknownOptionNames()));
    Invocation invocation{
        .parser = parser, .arguments = parser.positionalArguments().mid(leaf->words.size() - 1), .paths = paths};
    const qsizetype count = invocation.arguments.size();
    if (count < leaf->minArguments || (leaf->maxArguments >= 0 && count > leaf->maxArguments))
        return fail(leaf->wrongUse);
    if (leaf->check) {
        if (const std::optional<QString> refusal = leaf->check(parser))
            return fail(*refusal);
    }
    if (leaf->takesConfig) {
        if (!resolveConfiguration(paths, invocation.arguments.takeFirst(), &invocation.paths, &error))
            return fail(leaf->configError.arg(error), ExitCode::Failed);
    }
    return leaf->handler(invocation);
}

} // namespace Cli
