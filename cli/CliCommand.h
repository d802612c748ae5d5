#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

// Shared plumbing of the command-line tool's sub-commands.
namespace Cli {

QTextStream &out();
QTextStream &err();

// Prints "talvencfg-cli: message" on standard error and returns the exit code 2 (usage) or given code.
int fail(const QString &message, int code = 2);

// Parses a sub-command's arguments. Returns true when the command should go on; otherwise
// *exitCode is the code to return (0 after printing --help, 2 with the parser's error).
bool parseArguments(QCommandLineParser &parser, const QStringList &args, int *exitCode);

// Each sub-command gets its own arguments, the program name first (as QCommandLineParser expects).
int runLang(const QStringList &args);
int runImage(const QStringList &args);
int runCheck(const QStringList &args);
int runPing(const QStringList &args);
int runTelegram(const QStringList &args);

} // namespace Cli
