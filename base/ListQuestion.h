#pragma once

#include <QString>
#include <QStringList>

// A question about several things found: what was found, a blank line, one thing a line, a blank
// line, then what is asked ("Save them anyway?").
[[nodiscard]] inline QString listQuestion(const QString &intro, const QStringList &lines, const QString &question) {
    return intro + QStringLiteral("\n\n") + lines.join(u'\n') + QStringLiteral("\n\n") + question;
}
