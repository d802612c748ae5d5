#include "common/AppPaths.h"

#include <QDir>

QString AppPaths::join(const QString &dir, const QString &name) {
    return dir + QDir::separator() + name;
}

AppPaths AppPaths::fromProgramDir(const QString &programDir) {
    AppPaths p;
    QString dir = QDir::toNativeSeparators(QDir::cleanPath(QDir(programDir).absolutePath()));
    while (dir.size() > 1 && dir.endsWith(QDir::separator()))
        dir.chop(1);
    p.programDir = dir;
    p.masterDir = join(dir, QStringLiteral("MASTER"));
    p.projectsDir = join(dir, QStringLiteral("PROJECTS"));
    p.languageDir = join(dir, QStringLiteral("LANGUAGE"));
    p.setFiles();
    return p;
}

void AppPaths::createStandardFolders() const {
    for (const QString &dir : {masterDir, projectsDir, languageDir}) {
        if (!QDir(dir).exists())
            QDir().mkdir(dir);
    }
}

void AppPaths::setProject(const QString &name) {
    projectDir = name.isEmpty() ? QString() : join(projectsDir, name);
    setFiles();
}

QString AppPaths::projectName() const {
    const QString prefix = projectsDir + QDir::separator();
    if (projectDir.startsWith(prefix))
        return projectDir.mid(prefix.size());
    return {};
}

void AppPaths::setFiles() {
    parGenFile = join(projectDir, QStringLiteral("ParGen.xml"));
    accessFile = join(projectDir, QStringLiteral("wMBus_Access.xml"));
}

QString AppPaths::oxlenFile() const { return join(programDir, QStringLiteral("Oxlen.xml")); }

QString AppPaths::bankBinFile() const {
    return join(join(projectDir, QStringLiteral("bin")), BankBinFileName);
}

QString AppPaths::firmwareFile() const {
    return join(masterDir, FirmwareFileName);
}

QString AppPaths::languageFile(const QString &language) const {
    return join(languageDir, language + QStringLiteral(".lng"));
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
