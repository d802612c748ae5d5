// The keyboard in every dialog of the main window: Tab reaches each control a user works with
// (the language flags and the paging included), Enter presses the focused button or else the
// dialog's default one, Escape is Cancel.
#include "app/ui/MainWindow.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/MessageRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
};

namespace {

// A program folder with a current configuration "A1" and seven languages (two pages of flags).
struct Fixture {
    TestUtil::ProgramFolder folder;
    std::unique_ptr<MainWindow> main;
    Fixture() {
        QDir().mkpath(folder.file(QStringLiteral("PROJECTS/A1")));
        for (const char *name : {"A", "B", "C", "D", "E", "F", "G"})
            folder.write(QStringLiteral("LANGUAGE/%1.lng").arg(QLatin1String(name)), "STR 38 = x\n");
        main = std::make_unique<MainWindow>(folder.path());
        main->context().paths.setProject(QStringLiteral("A1"));
        main->showActiveConfiguration();
    }
};

QWidget *named(QWidget *window, const QString &name) {
    QWidget *found = window->findChild<QWidget *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace

void TestDialogKeys::keys_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("tabReaches");
    QTest::addColumn<QString>("enterIn");  // the control that has the focus when Enter is pressed
    QTest::addColumn<int>("enterResult");  // -1: the dialog stays open
    QTest::addColumn<QString>("enterBox"); // the box Enter leads to, if any
    // clang-format off
    QTest::newRow("About") << "FAbout" << QStringList{"Btn_OK"} << "Btn_OK" << int(QDialog::Accepted) << "";
    QTest::newRow("New Configuration") << "FNew_Project" << QStringList{"E_New_Proj", "Btn_OK", "Btn_Cancel"}
        << "E_New_Proj" << int(QDialog::Accepted) << "";
    QTest::newRow("Open Configuration") << "FOpenConf" << QStringList{"ListBox1", "Btn_OK", "Btn_Cancel"}
        << "ListBox1" << int(QDialog::Accepted) << "";
    // Enter on a focused button presses that one, not OK.
    QTest::newRow("Software Options") << "FSoftOptions"
        << QStringList{"LanguageSlot1", "LanguageSlot6", "Btn_Next", "Btn_OK", "Btn_Cancel"}
        << "Btn_Cancel" << int(QDialog::Rejected) << "";
    QTest::newRow("Set Communication") << "FParGen"
        << QStringList{"Btn_wMBus_Collapse", "CB_wMBus_Mode", "CB_wMBus_Len", "Btn_Ethernet_Collapse", "E_Eth_IP1",
                       "E_Eth_PORT", "E_Eth_IP_Comp4", "Btn_OK", "Btn_Cancel"}
        << "E_Eth_PORT" << int(QDialog::Accepted) << "";
    QTest::newRow("wM-Bus Access") << "FwMBus_Access"
        << QStringList{"ASG", "Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow"}
        << "ASG" << int(QDialog::Accepted) << "";
    // On the first page Enter pings the address typed; a refused address says so at once.
    QTest::newRow("Update Device") << "FBootTCP"
        << QStringList{"E_IP1", "E_IP4", "Btn_Ping", "Btn_Cancel", "Btn_Next"}
        << "E_IP4" << -1 << "Error!!! Check the Ip Address";
    // clang-format on
}

void TestDialogKeys::keys() {
    QFETCH(QString, dialog);
    QFETCH(QStringList, tabReaches);
    QFETCH(QString, enterIn);
    QFETCH(int, enterResult);
    QFETCH(QString, enterBox);
    Fixture f;
    MessageRecorder boxes;
    auto *dlg = f.main->findChild<QDialog *>(dialog);
    QVERIFY(dlg);

    // Tab: round the dialog once, noting every control that took the focus.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    if (dialog == QLatin1String("FBootTCP"))
        qobject_cast<QLineEdit *>(named(dlg, QStringLiteral("E_IP4")))->setText(QStringLiteral("300"));
    // A grid is left by Tab from its last cell.
    if (auto *grid = dlg->findChild<QTableWidget *>())
        grid->setCurrentCell(grid->rowCount() - 1, grid->columnCount() - 1);
    QStringList reached;
    for (int i = 0; i < 60; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        reached << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (const QString &name : tabReaches)
        QVERIFY2(reached.contains(name),
                 qPrintable(name + QStringLiteral(" not reached: ") + reached.join(u',')));

    // Enter.
    named(dlg, enterIn)->setFocus();
    QCOMPARE(QApplication::focusWidget(), named(dlg, enterIn));
    if (dialog == QLatin1String("FNew_Project"))
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Plant"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (enterResult < 0) {
        QVERIFY(dlg->isVisible());
    } else {
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), enterResult);
    }
    if (enterBox.isEmpty())
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last()));
    else
        QVERIFY2(boxes.last().startsWith(enterBox), qPrintable(boxes.last()));
    if (dialog == QLatin1String("FNew_Project"))
        QVERIFY(QFileInfo(f.folder.file(QStringLiteral("PROJECTS/Plant"))).isDir());
    boxes.clear();

    // Escape: Cancel, from the same control; nothing was changed, so nothing is asked.
    if (!dlg->isVisible()) {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
    }
    named(dlg, enterIn)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last(Messages::Kind::Question)));
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
