#include "common/ui/DialogKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

DialogKeys *DialogKeys::of(QDialog *dialog) {
    if (auto *keys = dialog->findChild<DialogKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return keys;
    return new DialogKeys(dialog);
}

DialogKeys::DialogKeys(QDialog *dialog) : QObject(dialog), m_dialog(dialog) {
    dialog->installEventFilter(this);
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event) {
    // Only keys no control took reach the dialog: an edit's or a list's own Enter stays theirs.
    if (watched != m_dialog || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    const auto usable = [this](QAbstractButton *button) {
        return button && button->isVisible() && button->isEnabled() && button->window() == m_dialog;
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
