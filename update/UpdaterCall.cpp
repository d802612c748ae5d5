#include "update/UpdaterCall.h"

#include "common/AppPaths.h"

QString updaterProgramPath(const QString &programDir) {
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return AppPaths::join(programDir, QStringLiteral("TCP_Talven_Update") + suffix);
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
