#pragma once

#include <QTest>
#include <QTimer>

#include <functional>

namespace TestUtil {

// Runs `act` on the modal `dialog` (a QDialog) once its event loop runs (it is shown), then closes it if
// `act` left it open. Call it just before the action that opens the dialog.
template <typename Dialog> void whenShown(Dialog *dialog, std::function<void()> act) {
    QTimer::singleShot(0, dialog, [dialog, act] {
        QVERIFY(dialog->isVisible());
        act();
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace TestUtil
