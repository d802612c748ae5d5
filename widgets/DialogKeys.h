#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Enter in a window whose buttons are not push buttons: it presses the focused button, or else the
// window's default button (OK or its main action), as in any dialog. Escape stays the window's
// own (a dialog's Cancel). Installed once per window (every dialog, the main window) as its child.
class DialogKeys : public QObject {
    Q_OBJECT
public:
    // The window's handler, created at the first call.
    static DialogKeys *of(QWidget *window);

    // The button Enter presses where no button has the focus; none: Enter does nothing there.
    void setDefaultButton(QAbstractButton *button) { m_defaultButton = button; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogKeys(QWidget *window);

    QWidget *m_window;
    QPointer<QAbstractButton> m_defaultButton;
};
