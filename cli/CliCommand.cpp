#include "cli/CliCommand.h"

#include <cstdio>

namespace Cli {

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

int fail(const QString &message, int code) {
    out().flush();
    err() << "talvencfg-cli: " << message << Qt::endl;
    return code;
}

bool parseArguments(QCommandLineParser &parser, const QStringList &args, int *exitCode) {
    if (!parser.parse(args)) {
        *exitCode = fail(parser.errorText());
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        *exitCode = 0;
        return false;
    }
    return true;
}

} // namespace Cli
