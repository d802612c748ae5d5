#include "config/ConfigName.h"

#include "settings/AppPaths.h"
#include "files/FolderAccess.h"
#include "files/PrivateFolder.h"

#include <QDir>

namespace ConfigName {

namespace {
std::function<void(const QString &)> &beforeCreation() {
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void setBeforeCreationHook(std::function<void(const QString &folder)> hook) {
    beforeCreation() = std::move(hook);
}

bool isSafe(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    return forbiddenCharacter(name).isEmpty();
}

QString forbiddenCharacter(const QString &name) {
    static const QString Forbidden = QStringLiteral("/\\<>:\"|?*");
    for (const QChar c : name) {
        // A control character would not show: it is named by its number.
        if (c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        if (Forbidden.contains(c))
            return QString(c);
    }
    return {};
}

QString refusalText(const LanguageTable &texts, TextId refusal, const QString &name) {
    if (refusal == InvalidName) {
        if (const QString character = forbiddenCharacter(name); !character.isEmpty())
            return texts[TextId::NewNameCharacterNotAllowed].arg(character);
    }
    return texts[refusal];
}

bool folderExistsIgnoringCase(const QString &dir, const QString &name) {
    const QStringList folders =
        QDir(dir).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        if (folder.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<TextId> create(const QString &projectsDir, const QString &name, QString *failure,
                             const LanguageTable &texts) {
    if (name.isEmpty())
        return EmptyName;
    if (!isSafe(name))
        return InvalidName;
    if (folderExistsIgnoringCase(projectsDir, name))
        return NameExists;
    const QString folder = AppPaths::join(projectsDir, name);
    if (beforeCreation())
        beforeCreation()(folder);
    if (!PrivateFolder::make(folder)) {
        // Made since the check, by a second creation of the same name: the name is taken.
        if (folderExistsIgnoringCase(projectsDir, name))
            return NameExists;
        // The folder is named only when it really cannot be written: a name the file system refuses
        // (too long) or that a file already has is a name that is not valid there.
        if (const auto reason = FolderAccess::writeFailure(texts, projectsDir); reason && failure)
            *failure = FolderAccess::message(texts, projectsDir, *reason);
        return InvalidName;
    }
    (void)PrivateFolder::make(AppPaths::join(folder, QStringLiteral("bin")));
    return std::nullopt;
}

} // namespace ConfigName
