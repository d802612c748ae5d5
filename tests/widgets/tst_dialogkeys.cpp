// The keyboard in every dialog of the main window: Tab reaches each control a user works with
// (the language flags and the paging included), Enter presses the focused button or else the
// dialog's default one, Escape is Cancel.
#include "app/ui/MainWindow.h"
#include "meters/AccessList.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/MessageRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void escapeThenEnterKeepsEdits_data();
    void escapeThenEnterKeepsEdits();
    void enterAtAWarningSavesNothing_data();
    void enterAtAWarningSavesNothing();
};

namespace {

using TestUtil::child;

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

// The next real message box (not a recorder's) is answered with Enter; its text is kept.
struct EnterOnNextBox {
    QString text;
    QTimer timer;
    explicit EnterOnNextBox(QObject *context) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, context, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            timer.stop();
            text = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
    }
};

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
        child<QLineEdit>(dlg, QStringLiteral("E_IP4"))->setText(QStringLiteral("300"));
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
    child(dlg, enterIn)->setFocus();
    QCOMPARE(QApplication::focusWidget(), child(dlg, enterIn));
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
    child(dlg, enterIn)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.last(Messages::Kind::Question)));
}

void TestDialogKeys::escapeThenEnterKeepsEdits_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("edited"); // the control typed into
    QTest::newRow("Set Communication") << "FParGen" << "E_Eth_PORT";
    QTest::newRow("wM-Bus Access") << "FwMBus_Access" << "ASG";
}

// Escape asks before edits are thrown away; Enter right after it answers No, the default, so the
// dialog stays open with the edits. The real question box is used, not a recorder.
void TestDialogKeys::escapeThenEnterKeepsEdits() {
    QFETCH(QString, dialog);
    QFETCH(QString, edited);
    Fixture f;
    auto *dlg = f.main->findChild<QDialog *>(dialog);
    QVERIFY(dlg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    QWidget *control = child(dlg, edited);
    control->setFocus();
    QString kept;
    if (auto *grid = qobject_cast<QTableWidget *>(control)) {
        grid->setCurrentCell(1, 3);
        QTest::keyClicks(grid, QStringLiteral("7"));
        // Tab puts the typed text into the cell and opens the next one, which Escape closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), grid);
        kept = grid->item(1, 3)->text();
        QCOMPARE(kept, QStringLiteral("7"));
    } else {
        auto *edit = qobject_cast<QLineEdit *>(control);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("10002"));
        kept = edit->text();
    }

    const EnterOnNextBox box(dlg);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(box.text, QStringLiteral("Do you want to exit without saving changes?"));
    QVERIFY(dlg->isVisible());
    if (auto *grid = qobject_cast<QTableWidget *>(control))
        QCOMPARE(grid->item(1, 3)->text(), kept);
    else
        QCOMPARE(qobject_cast<QLineEdit *>(control)->text(), kept);
    dlg->hide();
}

void TestDialogKeys::enterAtAWarningSavesNothing_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("file"); // in the configuration's folder
    QTest::addColumn<QString>("question"); // how the question begins
    QTest::newRow("network settings") << "FParGen" << "ParGen.xml"
                                      << "These network settings cannot work on a network:";
    QTest::newRow("meter listed twice") << "FwMBus_Access" << "wMBus_Access.xml"
                                        << "These meters are listed more than once";
}

// The questions OK asks about settings that pass the checks but look wrong default to No: Enter
// on the real box keeps the window open and writes nothing.
void TestDialogKeys::enterAtAWarningSavesNothing() {
    QFETCH(QString, dialog);
    QFETCH(QString, file);
    QFETCH(QString, question);
    Fixture f;
    auto *dlg = f.main->findChild<QDialog *>(dialog);
    QVERIFY(dlg);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    if (auto *grid = dlg->findChild<ColumnGrid *>(QStringLiteral("ASG"))) {
        const QStringList cells{"Y", "0x2C2D", "0x12345678", "1", "7"};
        for (int row : {AccessGrid::row(0), AccessGrid::row(1)}) {
            for (int c = 0; c < cells.size(); ++c)
                grid->setCellText(row, AccessGrid::column(c), cells[c]);
            grid->setCellText(row, AccessGrid::column(AccessKeyEnable), QStringLiteral("N"));
        }
    } else {
        child<QLineEdit>(dlg, QStringLiteral("E_Eth_SM2"))->setText(QStringLiteral("0"));
    }
    const EnterOnNextBox box(dlg);
    child<QAbstractButton>(dlg, QStringLiteral("Btn_OK"))->click();
    QVERIFY2(box.text.startsWith(question), qPrintable(box.text));
    QVERIFY(dlg->isVisible());
    QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("PROJECTS/A1/") + file)));
    dlg->hide();
}

TALVEN_TEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
