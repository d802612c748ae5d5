#include "update/UpdaterCall.h"

#include "settings/AppPaths.h"
#include "base/Error.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFileInfo>

QString updaterProgramPath(const QString &programDir) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return AppPaths::join(programDir, QStringLiteral("TCP_Talven_Update") + suffix);
}

bool checkUpdaterProgram(const LanguageTable &texts, const QString &program, QString *error) {
    const QFileInfo file(program);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!file.exists())
        return failWith(error, texts[TextId::UpdaterMissing].arg(file.fileName(), path) + u'\n' +
                                   texts[TextId::UpdaterLooksIn].arg(folder));
    if (file.isDir())
        return failWith(error, texts[TextId::UpdaterIsFolder].arg(file.fileName(), path));
    if (!file.isExecutable())
        return failWith(error, texts[TextId::UpdaterNotExecutable].arg(file.fileName(), path) + u'\n' +
                                   texts[TextId::UpdaterLooksIn].arg(folder));
    return true;
}

UpdaterCall buildUpdaterCall(const AppPaths &paths, const QString &address, const UpdateOptions &options) {
    const auto word = [](bool ticked, const char *yes) {
        return ticked ? QString::fromLatin1(yes) : QStringLiteral("NO");
    };
    UpdaterCall call;
    call.program = updaterProgramPath(paths.programDir);
    call.arguments << address << UpdaterPort << word(options.firmware, "FW")
                   << word(options.readFirmware, "FR") << word(options.configuration, "PW")
                   << word(options.readConfiguration, "PR") << paths.firmwareFile() << paths.bankBinFile();
    return call;
}
