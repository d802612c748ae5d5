#pragma once

#include "cli/CliOption.h"
#include "cli/Invocation.h"

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a positional argument is, for the shell's completion (FileOrConfig: a file, or a
// configuration standing for its bin/bank.bin).
enum class ArgumentKind { Config, File, FileOrConfig, LanguageFile, Setting, Text };

// One line of the usage: what follows the command words, and what it does (lines after the first
// are the continuation of the text, as printed).
struct UsageForm {
    QString synopsis{};
    QString summary{};
};

// A leaf command such as "meters import": everything the runner, the usage text, the manual page
// and the completion know of it.
struct LeafCommand {
    QStringList words{};
    QList<UsageForm> forms{};
    QList<const CliOption *> options{};
    // The positional arguments after the words, CONFIG included; the last repeats when maxArguments
    // is -1.
    QList<ArgumentKind> arguments{};
    int minArguments = 0;
    int maxArguments = 0;
    QString wrongUse{};       // the usage error when the count of arguments does not fit
    bool takesConfig = false; // the first argument is a CONFIG, resolved before the handler runs
    QString configError = QStringLiteral("%1"); // how a CONFIG that is not one is told
    // Checks of the options' values that come before the CONFIG is looked at: the usage error.
    std::optional<QString> (*check)(const QCommandLineParser &parser) = nullptr;
    int (*handler)(const Invocation &invocation) = nullptr;

    [[nodiscard]] QString name() const { return words.join(QLatin1Char(' ')); }
};

// An option as a command's --help describes it.
struct OptionHelp {
    const CliOption *option = nullptr; // nullptr: the help option itself
    QString description{};
};

struct ArgumentHelp {
    QString name{};
    QString description{};
    QString syntax{};
};

// The first word of the commands ("meters"): the text its --help prints and the usage errors
// when no action of it fits.
struct CommandGroup {
    QString word{};
    QString description{};
    QList<OptionHelp> options{};
    QList<ArgumentHelp> arguments{};
    QString noAction{};          // no action word, or one the group does not have
    QString unknownAction{};     // with %1 for the word; empty: noAction
    int unknownActionWords = -1; // unknownAction only with this many positional words (-1: any)
};

namespace Cli {

[[nodiscard]] const QList<LeafCommand> &leafCommands();
[[nodiscard]] const QList<CommandGroup> &commandGroups();

// The leaf commands under the group `word`, in the table's order.
[[nodiscard]] QList<const LeafCommand *> leavesOf(const QString &word);
[[nodiscard]] const CommandGroup *group(const QString &word);

} // namespace Cli
