// talvencfg-cli config: New Configuration and Open Configuration without a window.
#include "cli/CliCommand.h"

#include "config/ConfigList.h"
#include "config/ConfigName.h"
#include "config/ConfigOperations.h"
#include "files/FolderAccess.h"
#include "files/PrivateFolder.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int create(const AppPaths &paths, const QString &name) {
    // The windows create PROJECTS at start-up; a data folder given with --data may not have it yet.
    if (!PrivateFolder::makePath(paths.projectsDir)) {
        const QString parent = QFileInfo(paths.projectsDir).absolutePath();
        if (const auto reason = FolderAccess::writeFailure(LanguageTable::english(), parent))
            return Cli::fail(FolderAccess::message(LanguageTable::english(), parent, *reason),
                             Cli::ExitCode::Failed);
        return Cli::fail(QStringLiteral("cannot create %1").arg(paths.projectsDir), Cli::ExitCode::Failed);
    }
    // A folder that cannot be written is said as such, not as a name that is not valid.
    QString failure;
    if (const std::optional<TextId> refusal = ConfigName::create(paths.projectsDir, name, &failure))
        return Cli::fail(failure.isEmpty() ? ConfigName::refusalText(LanguageTable::english(), *refusal, name) : failure,
                         Cli::ExitCode::Failed);
    Cli::out() << "created " << AppPaths::join(paths.projectsDir, name) << '\n';
    return Cli::ExitCode::Done;
}

int list(const AppPaths &paths, bool json) {
    const QStringList names = ConfigList::existingConfigurations(paths.projectsDir);
    if (!json) {
        for (const QString &name : names)
            Cli::out() << name << '\n';
        return Cli::ExitCode::Done;
    }
    QJsonArray array;
    for (const QString &name : names)
        array.append(QJsonObject{{QStringLiteral("name"), name},
                                 {QStringLiteral("path"), AppPaths::join(paths.projectsDir, name)}});
    Cli::out() << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return Cli::ExitCode::Done;
}

} // namespace

namespace Cli {

int configNew(const Invocation &invocation) {
    return create(invocation.paths, invocation.arguments.at(0));
}

int configList(const Invocation &invocation) {
    return list(invocation.paths, invocation.isSet(Options::Json));
}

int configCopy(const Invocation &invocation) {
    const QString &name = invocation.arguments.at(0);
    const QString &newName = invocation.arguments.at(1);
    const auto content = invocation.isSet(Options::SettingsOnly)
                             ? ConfigOperations::CopyContent::SettingsOnly
                             : ConfigOperations::CopyContent::SettingsAndMeters;
    QString error;
    if (!ConfigOperations::copyConfiguration(invocation.paths.projectsDir, name, newName, content,
                                             ConfigLock::CommandWait, &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    Cli::out() << "copied " << shown(name) << " to " << AppPaths::join(invocation.paths.projectsDir, newName)
               << '\n';
    return Cli::ExitCode::Done;
}

int configRename(const Invocation &invocation) {
    const QString &name = invocation.arguments.at(0);
    const QString &newName = invocation.arguments.at(1);
    QString error;
    if (!ConfigOperations::renameConfiguration(invocation.paths.projectsDir, name, newName,
                                               ConfigLock::CommandWait, &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    Cli::out() << "renamed " << shown(name) << " to " << AppPaths::join(invocation.paths.projectsDir, newName)
               << '\n';
    return Cli::ExitCode::Done;
}

int configDelete(const Invocation &invocation) {
    const QString &name = invocation.arguments.at(0);
    QString error;
    if (!ConfigOperations::deleteConfiguration(invocation.paths.projectsDir, name, ConfigLock::CommandWait,
                                               &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    Cli::out() << "deleted " << AppPaths::join(invocation.paths.projectsDir, name) << '\n';
    return Cli::ExitCode::Done;
}

} // namespace Cli
