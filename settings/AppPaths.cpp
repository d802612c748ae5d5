#include "settings/AppPaths.h"

#include "files/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString cleanFolder(const QString &path) {
    QString dir = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
    while (dir.size() > 1 && dir.endsWith(QDir::separator()))
        dir.chop(1);
    return dir;
}

// The user's file when it exists, else the shipped one when that exists, else the user's path.
QString userFirst(const QString &userDir, const QString &shippedDir, const QString &name) {
    const QString own = AppPaths::join(userDir, name);
    if (shippedDir == userDir || QFileInfo(own).isFile())
        return own;
    const QString shipped = AppPaths::join(shippedDir, name);
    return QFileInfo(shipped).isFile() ? shipped : own;
}

} // namespace

QString AppPaths::join(const QString &dir, const QString &name) {
    return dir + QDir::separator() + name;
}

AppPaths AppPaths::fromProgramDir(const QString &programDir) {
    return fromFolders(programDir, programDir);
}

AppPaths AppPaths::fromFolders(const QString &programDir, const QString &dataDir) {
    AppPaths p;
    p.programDir = cleanFolder(programDir);
    p.dataDir = cleanFolder(dataDir);
    p.masterDir = join(p.dataDir, QStringLiteral("MASTER"));
    p.projectsDir = join(p.dataDir, QStringLiteral("PROJECTS"));
    p.languageDir = join(p.dataDir, QStringLiteral("LANGUAGE"));
    p.shippedMasterDir = join(p.programDir, QStringLiteral("MASTER"));
    p.shippedLanguageDir = join(p.programDir, QStringLiteral("LANGUAGE"));
    return p;
}

QString AppPaths::installedDataDir() {
    // Named here rather than taken from the application's name, so that the configurator and
    // the command-line tool find the same folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return cleanFolder(base + QStringLiteral("/talvencfg"));
}

AppPaths AppPaths::locate(const QString &programDir, const QString &dataDirOverride) {
    if (!dataDirOverride.isEmpty())
        return fromFolders(programDir, dataDirOverride);
    if (QFileInfo(join(programDir, InstalledMarkerName)).exists())
        return fromFolders(programDir, installedDataDir());
    return fromProgramDir(programDir);
}

void AppPaths::createStandardFolders() const {
    // Owner-only: the configurations hold meter keys.
    if (!PrivateFolder::makePath(dataDir))
        return;
    for (const QString &dir : {masterDir, projectsDir, languageDir}) {
        if (!QDir(dir).exists())
            (void)PrivateFolder::make(dir);
    }
}

void AppPaths::setProject(const QString &name) {
    projectDir = name.isEmpty() ? QString() : join(projectsDir, name);
}

QString AppPaths::projectName() const {
    const QString prefix = projectsDir + QDir::separator();
    if (projectDir.startsWith(prefix))
        return projectDir.mid(prefix.size());
    return {};
}

QString AppPaths::parGenFile() const {
    return join(projectDir, QStringLiteral("ParGen.xml"));
}

QString AppPaths::accessFile() const {
    return join(projectDir, QStringLiteral("wMBus_Access.xml"));
}

QString AppPaths::oxlenFile() const {
    return join(dataDir, QStringLiteral("Oxlen.xml"));
}

QString AppPaths::bankBinFile() const {
    return join(join(projectDir, QStringLiteral("bin")), BankBinFileName);
}

QString AppPaths::firmwareFile() const {
    return userFirst(masterDir, shippedMasterDir, FirmwareFileName);
}

QString AppPaths::languageFile(const QString &language) const {
    return userFirst(languageDir, shippedLanguageDir, language + QStringLiteral(".lng"));
}

QStringList AppPaths::languageDirs() const {
    if (shippedLanguageDir == languageDir || shippedLanguageDir.isEmpty())
        return {languageDir};
    return {languageDir, shippedLanguageDir};
}

bool isPlainName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    }
    return true;
}
