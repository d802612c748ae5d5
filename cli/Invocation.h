#pragma once

#include "cli/CliOption.h"
#include "settings/AppPaths.h"

#include <QCommandLineParser>
#include <QStringList>

// One command as the user called it, parsed with that command's own options.
struct Invocation {
    const QCommandLineParser &parser;
    QStringList arguments; // the positional arguments after the command words (and after CONFIG)
    // The folders the command works in (PROJECTS under the folder given with --data, else beside
    // the program; the firmware and the updater always beside the program), with the CONFIG's
    // folder as the project for a command that takes one.
    AppPaths paths;

    [[nodiscard]] bool isSet(const CliOption &option) const { return parser.isSet(option.name()); }
    [[nodiscard]] QString value(const CliOption &option) const { return parser.value(option.name()); }
};
