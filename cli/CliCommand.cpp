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

} // namespace Cli
