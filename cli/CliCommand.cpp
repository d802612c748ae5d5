#include "cli/CliCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QString &dataDir() {
    static QString dir;
    return dir;
}

} // namespace

namespace Cli {

void setDataDir(const QString &dir) {
    dataDir() = dir;
}

const AppPaths &appPaths() {
    static const AppPaths paths = [] {
        return AppPaths::locate(QCoreApplication::applicationDirPath(), dataDir());
    }();
    return paths;
}

bool resolveConfiguration(const QString &config, AppPaths *paths, QString *error) {
    *paths = appPaths();
    if (isPlainName(config) && QFileInfo(AppPaths::join(paths->projectsDir, config)).isDir()) {
        paths->setProject(config);
        return true;
    }
    if (!QFileInfo(config).isDir()) {
        *error = QStringLiteral("%1 is neither a configuration in %2 nor a folder")
                     .arg(config, paths->projectsDir);
        return false;
    }
    paths->projectDir = QDir::toNativeSeparators(QDir::cleanPath(QDir(config).absolutePath()));
    paths->setFiles();
    return true;
}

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
