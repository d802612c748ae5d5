#pragma once

#include "tests/support/TestUtil.h"
#include "tests/support/gui/TestMain.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <source_location>

namespace TestUtil {

// The control of type T named `name` below `parent`. A missing one fails the running test
// function at the caller's line, naming what was looked for and where, and ends that function
// (failTest(): the program's other test functions still run under TALVEN_TEST_MAIN).
template <typename T = QWidget>
T *child(const QObject &parent, const QString &name,
         const std::source_location &where = std::source_location::current()) {
    T *found = parent.findChild<T *>(name);
    if (!found)
        failTest(QStringLiteral("no %1 named %2 in %3")
                     .arg(QLatin1String(T::staticMetaObject.className()), name, parent.objectName()),
                 where);
    return found;
}

template <typename T = QWidget>
T *child(const QObject *parent, const QString &name,
         const std::source_location &where = std::source_location::current()) {
    return child<T>(*parent, name, where);
}

} // namespace TestUtil
