#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QDialog;

// Enter in a dialog whose buttons are not push buttons: it presses the focused button, or else the
// dialog's default button (OK or its main action), as in any dialog. Escape stays the dialog's
// own (its Cancel). Installed once per dialog as its child.
class DialogKeys : public QObject {
    Q_OBJECT
public:
    // The dialog's handler, created at the first call.
    static DialogKeys *of(QDialog *dialog);

    // The button Enter presses where no button has the focus; none: Enter does nothing there.
    void setDefaultButton(QAbstractButton *button) { m_defaultButton = button; }
    [[nodiscard]] QAbstractButton *defaultButton() const { return m_defaultButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogKeys(QDialog *dialog);

    QDialog *m_dialog;
    QPointer<QAbstractButton> m_defaultButton;
};
