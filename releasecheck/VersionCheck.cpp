#include "releasecheck/VersionCheck.h"

#include "base/TrimControl.h"

namespace {

QString asciiUpper(QString s) {
    for (QChar &c : s) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return s;
}

// An optional sign, then ASCII decimal digits only.
int readDecimal(const QString &s) {
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        return -1;
    int value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return -1;
        value = value * 10 + (s[i].unicode() - '0');
    }
    return negative ? -value : value;
}

} // namespace

namespace VersionCheck {

int versionNumber(const QString &versionText) {
    const qsizetype blank = versionText.indexOf(u' ');
    const QString version = trimControl(QStringView(versionText).mid(blank < 0 ? 0 : blank + 1)).toString();
    if (version.size() < 5)
        return -1;
    // Character 2 is the point; it is skipped, not checked.
    const QString digits = QString(version[0]) + version.mid(2, 3);
    return readDecimal(digits);
}

bool isNewer(const QString &reply, const QString &localVersion) {
    const QString trimmed = trimControl(reply).toString();
    const QString upper = asciiUpper(trimmed);
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int local = versionNumber(localVersion);
    const int remote = versionNumber(trimmed);
    if (local == -1 || remote == -1)
        return false;
    return remote > local;
}

} // namespace VersionCheck
