#include "config/ConfigList.h"

#include <QDir>

#include <algorithm>

namespace ConfigList {

QStringList existingConfigurations(const QString &projectsDir) {
    QStringList names = QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

static char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

std::optional<qsizetype> findConfiguration(const QStringList &names, const QString &snc) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        if (name.size() != snc.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < name.size() && same; ++k)
            same = asciiUpper(name[k].unicode()) == asciiUpper(snc[k].unicode());
        if (same)
            return i;
    }
    return std::nullopt;
}

} // namespace ConfigList
