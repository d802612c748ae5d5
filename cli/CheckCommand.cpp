#include "cli/CliCommand.h"
#include "common/AppPaths.h"
#include "common/LanguageTable.h"
#include "image/ConfigCheck.h"
#include "image/ConfigWarnings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct CheckResult {
    bool failed = false;
    bool warned = false;
};

// Reads both files as their dialogs do and prints every reason a dialog would refuse to save or
// would complain on opening, then every warning about what the device would get.
CheckResult checkConfiguration(const AppPaths &paths) {
    LanguageTable texts;
    texts.loadDefaults();
    CheckResult result;
    const auto report = [&result](const QString &file, const QString &line) {
        Cli::out() << file << ": " << line << '\n';
        result.failed = true;
    };
    const auto warn = [&result](const QString &file, const QStringList &lines) {
        for (const QString &line : lines)
            Cli::out() << file << ": warning: " << line << '\n';
        result.warned = result.warned || !lines.isEmpty();
    };
    // The bytes of a file that exists and can be read; nothing otherwise (reading reports that).
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString parGen = QFileInfo(paths.parGenFile).fileName();
    const QString access = QFileInfo(paths.accessFile).fileName();

    for (const ConfigFailure &failure : configurationFailures(paths, texts)) {
        QString line = failure.message;
        // The dialog would show its defaults, so the reason is said here.
        if (failure.file == parGen && !QFileInfo::exists(paths.parGenFile))
            line += QStringLiteral(" (%1 does not exist: the device would get the image's reset values, "
                                   "such as port 0 and no radio mode, not the dialog's defaults)")
                        .arg(parGen);
        report(failure.file, line);
    }

    warn(parGen, commSettingsWarnings(bytesOf(paths.parGenFile)));
    warn(access, accessListWarnings(bytesOf(paths.accessFile)));
    return result;
}

} // namespace

namespace Cli {

int runCheck(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Check a configuration's ParGen.xml and wMBus_Access.xml as the dialogs do; "
                       "prints every failure, then every warning; exit 1 when there is a failure."));
    const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("exit 1 on a warning as well"));
    parser.addOption(strict);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("CONFIG"),
                                 QStringLiteral("a configuration in PROJECTS, or a configuration folder"));
    if (int exitCode = 0; !parseArguments(parser, args, &exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(QStringLiteral("check: give one CONFIG"));
    AppPaths paths;
    if (QString error; !resolveConfiguration(positional.first(), &paths, &error))
        return fail(QStringLiteral("check: %1").arg(error), 1);
    const CheckResult result = checkConfiguration(paths);
    return result.failed || (result.warned && parser.isSet(strict)) ? 1 : 0;
}

} // namespace Cli
