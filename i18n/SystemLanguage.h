#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The shipped language that a system's user-interface languages ask for (QLocale's uiLanguages():
// "de-DE", "fr", "en-GB", the user's first choice first); the first one of them whose file is
// there (`available` says) wins, else English. Used on a first start, when no language is
// remembered yet.
[[nodiscard]] QString systemLanguage(const QStringList &uiLanguages,
                                     const std::function<bool(const QString &name)> &available);
