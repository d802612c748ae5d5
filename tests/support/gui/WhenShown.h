#pragma once

#include "tests/support/TestUtil.h"
#include "tests/support/gui/TestMain.h"

#include <QDialog>
#include <QEvent>
#include <QObject>

#include <functional>
#include <source_location>

namespace TestUtil {

namespace Internal {
// Queues `shown` once `widget` shows; a call still queued when this object goes is dropped.
class OnShow : public QObject {
public:
    OnShow(QWidget *widget, std::function<void()> shown) : m_widget(widget), m_shown(std::move(shown)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_widget && event->type() == QEvent::Show && !m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(this, m_shown, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_shown;
    bool m_queued = false;
};
} // namespace Internal

// Runs `trigger`, the step that opens the modal `dialog` (a QDialog); once the dialog shows and
// its event loop runs, runs `act` on it, then closes it (without the questions its reject() may
// ask) if `act` left it open. A dialog that `trigger` does not open fails the test at the caller's
// line and ends the test function (failTest()), so that a check inside `act` is never skipped
// unnoticed.
template <typename Dialog>
void whenShown(Dialog *dialog, const std::function<void()> &act, const std::function<void()> &trigger,
               const std::source_location &where = std::source_location::current()) {
    bool ran = false;
    {
        Internal::OnShow onShow(dialog, [dialog, &act, &ran] {
            ran = true;
            act();
            if (dialog->isVisible())
                static_cast<QDialog *>(dialog)->done(QDialog::Rejected);
        });
        trigger();
    }
    if (!ran)
        failTest(QStringLiteral("%1 did not open (or its event loop never ran)").arg(dialog->objectName()),
                 where);
}

} // namespace TestUtil
