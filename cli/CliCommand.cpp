#include "cli/CliCommand.h"
#include "base/ControlText.h"
#include "cli/ConsoleWriter.h"

#include <cstdio>

namespace Cli {

bool lockConfiguration(ConfigLock *lock) {
    QString error;
    if (lock->lock(ConfigLock::CommandWait, &error) == ConfigLock::Result::Locked)
        return true;
    fail(error, ExitCode::Failed);
    return false;
}

QTextStream &out() {
    static ConsoleWriter device(stdout);
    static QTextStream stream(&device);
    return stream;
}

QTextStream &err() {
    static ConsoleWriter device(stderr);
    static QTextStream stream(&device);
    return stream;
}

QString shown(const QString &text) {
    static const bool terminal = ControlText::standardOutputIsTerminal();
    return terminal ? ControlText::escapeForTerminal(text) : text;
}

int fail(const QString &message, int code) {
    out().flush();
    err() << "talvencfg-cli: " << message << Qt::endl;
    return code;
}

} // namespace Cli
