#include "cli/CliCommand.h"
#include "base/ControlText.h"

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

bool lockConfiguration(ConfigLock *lock) {
    QString error;
    if (lock->lock(ConfigLock::CommandWait, &error) == ConfigLock::Result::Locked)
        return true;
    fail(error, ExitCode::Failed);
    return false;
}

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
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
