#pragma once

#include <QStringList>
#include <QTextStream>

// Shared plumbing of the command-line tool's sub-commands.
namespace Cli {

QTextStream &out();
QTextStream &err();

// Prints "talvencfg-cli: message" on standard error and returns the exit code 2 (usage) or given code.
int fail(const QString &message, int code = 2);

// Each sub-command gets its own arguments, the program name first (as QCommandLineParser expects).
int runLang(const QStringList &args);
int runImage(const QStringList &args);
int runCheck(const QStringList &args);

} // namespace Cli
