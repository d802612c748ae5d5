#pragma once

#include "tests/support/TestUtil.h"
#include "texts/LanguageTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <cerrno>
#include <utility>

// Names that exist but cannot be read as a file: the readers must refuse them, naming the file,
// rather than take them for a file never saved.
namespace TestUtil {

enum class UnreadableKind { DanglingLink, LinkLoop, Folder, NoPermission };

// Every kind, with the name of its test row.
inline QList<std::pair<QString, UnreadableKind>> unreadableKinds() {
    return {{QStringLiteral("dangling link"), UnreadableKind::DanglingLink},
            {QStringLiteral("link loop"), UnreadableKind::LinkLoop},
            {QStringLiteral("folder"), UnreadableKind::Folder},
            {QStringLiteral("no permission"), UnreadableKind::NoPermission}};
}

// Puts a name of that kind at `path`, which must not exist. False with the reason in *skip when
// this system cannot have it (links on Windows, a file root may always read), or *skip empty when
// making it failed.
[[nodiscard]] inline bool makeUnreadable(const QString &path, UnreadableKind kind, QString *skip) {
    skip->clear();
    switch (kind) {
    case UnreadableKind::DanglingLink:
    case UnreadableKind::LinkLoop:
#ifdef Q_OS_WIN
        *skip = QStringLiteral("Windows: the file functions follow no links");
        return false;
#else
        // A loop: the link names itself.
        return QFile::link(kind == UnreadableKind::LinkLoop ? QFileInfo(path).fileName()
                                                            : QStringLiteral("nowhere/gone.xml"),
                           path);
#endif
    case UnreadableKind::Folder:
        return QDir().mkdir(path);
    case UnreadableKind::NoPermission:
        if (runningAsRoot()) {
            *skip = QStringLiteral("root reads a file without permissions");
            return false;
        }
#ifdef Q_OS_WIN
        *skip = QStringLiteral("Windows: no mode keeps the owner from reading");
        return false;
#else
        writeFile(path, "<x/>");
        return QFile::setPermissions(path, QFile::WriteOwner);
#endif
    }
    return false;
}

// The part of the refusal's reason that says what is wrong with the name, in the words of `texts`
// where the table has them (the system's words otherwise).
inline QString unreadableReason(UnreadableKind kind, const LanguageTable &texts = LanguageTable::english()) {
    switch (kind) {
    case UnreadableKind::DanglingLink:
        return texts[TextId::ReadDanglingLink].section(u'%', 0, 0);
    case UnreadableKind::LinkLoop:
        return qt_error_string(ELOOP);
    case UnreadableKind::Folder:
        return QCoreApplication::translate("QIODevice", "file to open is a directory");
    case UnreadableKind::NoPermission:
        return qt_error_string(EACCES);
    }
    return {};
}

} // namespace TestUtil
