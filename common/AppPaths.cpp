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
    p.Program_Dir = dir;
    p.Master_Dir = join(dir, QStringLiteral("MASTER"));
    p.Projects_Dir = join(dir, QStringLiteral("PROJECTS"));
    p.Language_Dir = join(dir, QStringLiteral("LANGUAGE"));
    p.Set_Files();
    return p;
}

void AppPaths::createStandardFolders() const {
    for (const QString &dir : {Master_Dir, Projects_Dir, Language_Dir}) {
        if (!QDir(dir).exists())
            QDir().mkdir(dir);
    }
}

void AppPaths::setProject(const QString &name) {
    Project_Dir = name.isEmpty() ? QString() : join(Projects_Dir, name);
    Set_Files();
}

QString AppPaths::projectName() const {
    const QString prefix = Projects_Dir + QDir::separator();
    if (Project_Dir.startsWith(prefix))
        return Project_Dir.mid(prefix.size());
    return {};
}

void AppPaths::Set_Files() {
    ParGen_File = join(Project_Dir, QStringLiteral("ParGen.xml"));
    Access_File = join(Project_Dir, QStringLiteral("wMBus_Access.xml"));
}

QString AppPaths::oxlenFile() const { return join(Program_Dir, QStringLiteral("Oxlen.xml")); }

QString AppPaths::bankBinFile() const {
    return join(join(Project_Dir, QStringLiteral("bin")), QStringLiteral("bank.bin"));
}

QString AppPaths::firmwareFile() const { return join(Master_Dir, QStringLiteral("simTalven.sim")); }

QString AppPaths::languageFile(const QString &language) const {
    return join(Language_Dir, language + QStringLiteral(".lng"));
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
