#pragma once

#include "common/AppPaths.h"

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

// The folders the commands work in: PROJECTS under the folder given with --data, else beside the
// program; the firmware (MASTER) and the updater always beside the program.
void setDataDir(const QString &dir);
[[nodiscard]] const AppPaths &appPaths();

// A CONFIG argument: the name of a configuration under PROJECTS when one of that name exists,
// else a path to a configuration folder. *paths gets appPaths() with that folder as the project.
[[nodiscard]] bool resolveConfiguration(const QString &config, AppPaths *paths, QString *error);

// Each sub-command gets its own arguments, the program name first (as QCommandLineParser expects).
int runLang(const QStringList &args);
int runImage(const QStringList &args);
int runCheck(const QStringList &args);
int runPing(const QStringList &args);
int runConfig(const QStringList &args);
int runComm(const QStringList &args);
int runMeters(const QStringList &args);
int runUpdate(const QStringList &args);
int runTelegram(const QStringList &args);

// The Update Device dialog's connection test: 0 when the device answered, 1 when it did not, 2 when
// the address or the system refused; *message gets the dialog's result text (and the reason).
[[nodiscard]] int pingDevice(const QString &address, QString *message);

} // namespace Cli
