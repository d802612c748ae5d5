#pragma once

#include "tests/support/TestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

namespace TestUtil {

// Closes the windows that run a modal loop of their own (a dialog's exec(), a menu's popup), the
// innermost first: a failure that ends the test function unwinds through those loops, and a
// dialog closed only after its loop is gone would end the program.
inline void closeModalWindows() {
    for (int i = 0; i < 100; ++i) {
        QWidget *modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
    }
}

} // namespace TestUtil

// QTEST_MAIN for window tests whose helpers (child(), whenShown()) end a test function with
// TestUtil::failTest(): a missing control fails that one test, and the rest still run.
#define TALVEN_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[]) {                                                                       \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestUtil::setBeforeTestAborts(TestUtil::closeModalWindows);                                          \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return TestUtil::exec(tc, argc, argv);                                                               \
    }
