#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

namespace TestUtil {

// The control of type T named `name` below `parent`; a missing one ends the test run, naming what
// was looked for and where.
template <typename T = QWidget> T *child(const QObject &parent, const QString &name) {
    T *found = parent.findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s in %s", T::staticMetaObject.className(), qPrintable(name),
               qPrintable(parent.objectName()));
    return found;
}

template <typename T = QWidget> T *child(const QObject *parent, const QString &name) {
    return child<T>(*parent, name);
}

} // namespace TestUtil
