#pragma once

#include "cli/ExitCode.h"
#include "cli/Invocation.h"
#include "settings/AppPaths.h"
#include "config/ConfigLock.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

class LanguageTable;

// Shared plumbing of the command-line tool's sub-commands.
namespace Cli {

QTextStream &out();
QTextStream &err();

// Text from a file as it may be printed: on a terminal with control and bidirectional formatting
// characters escaped (ControlText::escapeForTerminal()), so that a file cannot steer the terminal or
// make a line read as another; unchanged into a pipe or a file.
[[nodiscard]] QString shown(const QString &text);

// Prints "talvencfg-cli: message" on standard error and returns the given exit code.
int fail(const QString &message, int code = ExitCode::Usage);

// Takes a configuration's lock for a command that changes it, waiting at most
// ConfigLock::CommandWait for another writer. False after printing why (exit code Failed).
[[nodiscard]] bool lockConfiguration(ConfigLock *lock);

// The leaf commands' handlers, called by the runner (cli/CommandRunner) once the arguments fit.
int configNew(const Invocation &invocation);
int configList(const Invocation &invocation);
int configCopy(const Invocation &invocation);
int configRename(const Invocation &invocation);
int configDelete(const Invocation &invocation);
int commShow(const Invocation &invocation);
int commSet(const Invocation &invocation);
int metersList(const Invocation &invocation);
int metersImport(const Invocation &invocation);
int metersExport(const Invocation &invocation);
int update(const Invocation &invocation);
int langShow(const Invocation &invocation);
int langCheck(const Invocation &invocation);
int imageBuild(const Invocation &invocation);
int imageShow(const Invocation &invocation);
int check(const Invocation &invocation);
int ping(const Invocation &invocation);
int telegramShow(const Invocation &invocation);
int listen(const Invocation &invocation);
int report(const Invocation &invocation);

// The KEYs of 'comm set KEY=VALUE', for the shell's completion.
[[nodiscard]] const QStringList &commSettingKeys();

} // namespace Cli
