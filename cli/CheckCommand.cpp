#include "common/AppPaths.h"
#include "cli/CliCommand.h"
#include "comm/CommValidation.h"
#include "common/LanguageTable.h"
#include "meters/AccessValidation.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// Reads both files as their dialogs do and prints every reason a dialog would refuse to save or
// would complain on opening. Returns true when there is none.
bool checkConfiguration(const AppPaths &paths) {
    LanguageTable texts;
    texts.loadDefaults();
    bool ok = true;
    const auto report = [&ok](const QString &file, const QString &line) {
        Cli::out() << file << ": " << line << '\n';
        ok = false;
    };
    const QString parGen = QFileInfo(paths.parGenFile).fileName();
    const QString access = QFileInfo(paths.accessFile).fileName();

    CommSettings settings;
    QString error;
    if (!CommSettings::read(paths.parGenFile, &settings, &error)) {
        report(parGen, error);
    } else {
        for (const TextId failure : commValidationFailures(settings))
            report(parGen, texts[failure]);
    }

    QList<AccessRow> rows;
    if (!readAccessList(paths.accessFile, &rows, &error))
        report(access, error);
    for (const AccessFailure &failure : accessValidationFailures(rows))
        report(access, accessFailureMessage(texts, failure));
    return ok;
}

} // namespace

namespace Cli {

int runCheck(const QStringList &args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Check a configuration's ParGen.xml and wMBus_Access.xml as the dialogs do; "
                       "prints every failure, exit 1 when there is one."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder"));
    if (int exitCode = 0; !parseArguments(parser, args, &exitCode))
        return exitCode;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return fail(QStringLiteral("check: give one CONFIG_DIR"));
    if (!QFileInfo(positional.first()).isDir())
        return fail(QStringLiteral("check: %1 is not a folder").arg(positional.first()), 1);
    AppPaths paths;
    paths.projectDir = QDir::toNativeSeparators(QDir(positional.first()).absolutePath());
    paths.setFiles();
    return checkConfiguration(paths) ? 0 : 1;
}

} // namespace Cli
