#pragma once

#include <QString>

// How the core reports failure, the one shape every fallible function has:
//
//     [[nodiscard]] bool doThing(..., QString *error);
//
// true on success, leaving *error as it was; false on failure with the reason, a text for a
// person, in *error. `error` may be null when the caller needs no reason. A lookup that may find
// nothing returns std::optional (not a failure); a check that fails with a language text returns
// TextId values. [[nodiscard]] also marks every query whose result is the point of calling it.

// Puts `message` into *error when the caller asked for it and returns false, so that a failing
// path reads `return failWith(error, ...);`.
inline bool failWith(QString *error, const QString &message) {
    if (error)
        *error = message;
    return false;
}
