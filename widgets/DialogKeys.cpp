#include "widgets/DialogKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>
#include <QKeyEvent>

DialogKeys *DialogKeys::of(QWidget *window) {
    if (auto *keys = window->findChild<DialogKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return keys;
    return new DialogKeys(window);
}

DialogKeys::DialogKeys(QWidget *window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event) {
    // Only keys no control took reach the window: an edit's or a list's own Enter stays theirs.
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    const auto usable = [this](QAbstractButton *button) {
        return button && button->isVisible() && button->isEnabled() && button->window() == m_window;
    };
    // A focused push button is pressed; a focused box is no button to press (Space ticks it).
    auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (usable(focused) && !focused->inherits("QCheckBox") && !focused->inherits("QRadioButton")) {
        focused->click();
        return true;
    }
    if (usable(m_defaultButton)) {
        m_defaultButton->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
