#pragma once

#include "cli/CliOption.h"
#include "settings/AppPaths.h"

#include <QCommandLineParser>
#include <QStringList>

// One command as the user called it, parsed with that command's own options.
struct Invocation {
    const QCommandLineParser &parser;
    QStringList arguments; // the positional arguments after the command words (and after CONFIG)
    AppPaths paths;        // the CONFIG's folders, for a command that takes one

    [[nodiscard]] bool isSet(const CliOption &option) const { return parser.isSet(option.name()); }
    [[nodiscard]] QString value(const CliOption &option) const { return parser.value(option.name()); }
};
