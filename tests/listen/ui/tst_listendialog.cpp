// The Listen window against the receiver simulator on a pseudo-terminal, in every shipped language:
// the list's rows heard with their key's verdict, the meter not on the list and "Add to list", the
// counts, a full list, a stick pulled out; every control named for a screen reader; and the
// window opened from wM-Bus Access, whose grid takes the meter added.
#include "history/HistoryJournal.h"
#include "listen/SerialPort.h"
#include "listen/ui/ListenDialog.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/MeterAccessDialog.h"
#include "session/AppContext.h"
#include "tests/support/MeterRow.h"
#include "tests/support/SimulatedStick.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/TestMain.h"
#include "texts/TextId.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

using TestUtil::child;

// Opens the simulator's AMB telegrams in mode 5, so the first row of gridRows() can reach the
// verdict that the key opens.
const QString Mode5Key = QStringLiteral("000102030405060708090A0B0C0D0E0F");

using TestUtil::meterRow;

// The grid's 32 rows: the simulator's AMB meter with its key and a meter never heard; the
// simulator's KAM meter is not on the list.
QList<AccessRow> gridRows() {
    // The KAM meter is left out on purpose, to have a stranger to add. Blank rows fill the list up
    // to AccessMaxRows, so the first free place is row 3.
    QList<AccessRow> rows{meterRow("0x05A2", "0x12345678", "0", "3", Mode5Key, "gas"),
                          meterRow("0x1111", "0x00000001", "1", "7", QString(), "far away")};
    while (rows.size() < AccessMaxRows)
        rows.append(AccessRow{});
    return rows;
}

// A cell without an item reads as an empty string, so that a table not yet filled makes a
// comparison fail, or wait on, instead of dereferencing null.
QString cell(QTableWidget *table, int row, int column) {
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// Starts listening as a user would, through the controls. The port is typed into the box, since a
// pseudo-terminal need not be among the ports offered. An unknown receiver name gives index -1 and
// leaves no receiver chosen.
void startOn(ListenDialog &dlg, const QString &receiver, const QString &path) {
    auto *receiverBox = child<QComboBox>(dlg, "CB_Receiver");
    receiverBox->setCurrentIndex(receiverBox->findText(receiver));
    child<QComboBox>(dlg, "CB_Port")->setEditText(path);
    child<QAbstractButton>(dlg, "Btn_Start")->click();
}

} // namespace

class TestListenDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SerialPort::setModuleFolder(QStringLiteral(TALVEN_PROGRAM_DIR "/modules")); }

#ifdef Q_OS_UNIX // the receiver simulator plays a stick on a pseudo-terminal
    void listensAndAddsToTheList_data() {
        TestUtil::addShippedLanguageRows();
    }
    // Follows one session through the window: start, both tables filling, adding the stranger,
    // stopping, and the entry in the history. Expected texts are taken from the fixture's language
    // table, so the same steps hold for each language.
    void listensAndAddsToTheList() {
        QFETCH(QString, language);
        TestUtil::LanguageFixture fixture(language);
        const LanguageTable &t = fixture.ctx.lang;
        SimulatedStick stick(QStringLiteral("amb8465"), 100);
        ListenDialog dlg(fixture.ctx, gridRows(), nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QStringList problems = TestUtil::layoutProblems(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Every control a screen reader reaches has a name from the table.
        for (QWidget *w : dlg.findChildren<QWidget *>()) {
            // Looks only at visible buttons, combo boxes and tables that can take the focus.
            // Children whose names begin with "qt_" belong to Qt's own widgets and are passed
            // over.
            if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(&dlg) &&
                !w->objectName().startsWith("qt_") &&
                (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
                 qobject_cast<QTableWidget *>(w)))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(child<QAbstractButton>(dlg, "Btn_Start")->text(), t[TextId::ListenStart]);

        startOn(dlg, QStringLiteral("amb8465"), stick.path());
        auto *list = child<QTableWidget>(dlg, "TW_List");
        auto *strangers = child<QTableWidget>(dlg, "TW_Strangers");
        // The dialog was given 32 rows but lists only the two filled ones.
        QCOMPARE(list->rowCount(), 2);
        // Telegrams arrive while the event loop runs, so the verdict is waited for. The cells read
        // after it need no waiting of their own, since they come from the same row's telegram.
        QTRY_COMPARE_WITH_TIMEOUT(cell(list, 0, 9), t[TextId::ListenKeyOpens], 30000);
        QCOMPARE(cell(list, 0, 4), t[TextId::ListenHeardYes]);
        QCOMPARE(cell(list, 0, 2), QStringLiteral("AMB"));
        QVERIFY(cell(list, 0, 7).endsWith(u"dBm"));
        QCOMPARE(cell(list, 1, 4), t[TextId::ListenHeardNo]);
        // Waited for separately, because the KAM meter may be heard later than the AMB meter.
        QTRY_COMPARE_WITH_TIMEOUT(strangers->rowCount(), 1, 30000);
        QCOMPARE(cell(strangers, 0, 0), QStringLiteral("KAM"));
        QCOMPARE(cell(strangers, 0, 1), QStringLiteral("75175732"));
        QVERIFY(
            child<QLabel>(dlg, "L_Counts")->text().startsWith(t[TextId::ListenCounts].section(u'%', 0, 0)));

        // Clicked without choosing a row in the table: the only stranger is the one added. Rows 1
        // and 2 are taken, so the status names row 3, which is index 2 in rows().
        child<QAbstractButton>(dlg, "Btn_AddToList")->click();
        QCOMPARE(child<QLabel>(dlg, "L_Status")->text(), t[TextId::ListenAdded].arg(3));
        QVERIFY(dlg.rowsAdded());
        QCOMPARE(dlg.rows().at(2)[AccessManufacturerId], QStringLiteral("0x2C2D"));
        QCOMPARE(dlg.rows().at(2)[AccessKeyEnable], QStringLiteral("N"));
        // The table follows the addition with a delay, so its row count is waited for; the meter
        // must then have left the strangers.
        QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 3, 30000);
        QCOMPARE(strangers->rowCount(), 0);

        child<QAbstractButton>(dlg, "Btn_Stop")->click();
        // Stopping is not finished when the click returns. The status text marks the end, and the
        // summary and history are read only after it.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(dlg, "L_Status")->text(), t[TextId::ListenStopped], 30000);
        QVERIFY(!dlg.isListening());
        const ListenSummary summary = dlg.summary();
        QCOMPARE(summary.receiver, QStringLiteral("amb8465"));
        QVERIFY(summary.ended.isValid());
        // Of the three rows only "far away" was not heard: the added KAM row keeps the telegrams
        // it had as a stranger.
        QCOMPARE(summary.notHeard, 1);
        // The session is in the configuration's history.
        HistoryEntries history;
        QString error;
        QVERIFY2(HistoryJournal(fixture.ctx.paths.projectDir).read(&history, &error), qPrintable(error));
        QCOMPARE(history.listening.size(), 1);
        // Only the beginning is compared, as the rest of the text depends on the run. metersListed
        // is 3 and not 2, so the meter added while listening is counted in the journal.
        QVERIFY(history.listening.at(0).receiver.startsWith(QStringLiteral("amb8465 on ")));
        QCOMPARE(history.listening.at(0).metersListed, 3);
    }

    void fullListAndUnpluggedStick() {
        TestUtil::LanguageFixture fixture(QStringLiteral("Deutsch"));
        const LanguageTable &t = fixture.ctx.lang;
        QList<AccessRow> rows = gridRows();
        // Rows 3 to 32 get the addresses 102 to 131, so no blank row is left. None of them is the
        // KAM meter, which therefore still turns up as a stranger.
        for (int i = 2; i < AccessMaxRows; ++i)
            rows[i] = meterRow("0x1111", QString::number(100 + i), "1", "7", QString(), QString());
        SimulatedStick stick(QStringLiteral("im871a"), 100);
        ListenDialog dlg(fixture.ctx, rows, nullptr);
        dlg.show();
        startOn(dlg, QStringLiteral("im871a"), stick.path());
        auto *strangers = child<QTableWidget>(dlg, "TW_Strangers");
        QTRY_COMPARE_WITH_TIMEOUT(strangers->rowCount(), 1, 30000);
        child<QAbstractButton>(dlg, "Btn_AddToList")->click();
        QCOMPARE(child<QLabel>(dlg, "L_Status")->text(), t[TextId::ListenListFull]);
        // A refused addition must not be reported as a change, or the caller would take over rows
        // that are the same as before.
        QVERIFY(!dlg.rowsAdded());

        const QString heardBefore = child<QLabel>(dlg, "L_Counts")->text();
        stick.unplug();
        // The text before the first placeholder is enough to recognise the message; what is filled
        // in after it varies with the pseudo-terminal.
        const QString gone = t[TextId::ListenPortGone].section(u'%', 0, 0);
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(dlg, "L_Status")->text().startsWith(gone), 30000);
        QVERIFY(!dlg.isListening());
        // What was heard stays in view.
        QCOMPARE(cell(child<QTableWidget>(dlg, "TW_List"), 0, 4), t[TextId::ListenHeardYes]);
        // After a lost port the window must be ready for another start without being reopened.
        QVERIFY(child<QAbstractButton>(dlg, "Btn_Start")->isEnabled());
        QVERIFY(!heardBefore.isEmpty());
    }

#endif

    // Needs no simulator and so runs on all platforms. An empty port is caught at the click
    // itself: the status is compared at once, without waiting, and listening must not have begun.
    void portLeftEmptyIsAskedFor() {
        TestUtil::LanguageFixture fixture(QStringLiteral("Italiano"));
        ListenDialog dlg(fixture.ctx, gridRows(), nullptr);
        dlg.show();
        child<QComboBox>(dlg, "CB_Port")->setEditText(QString());
        child<QAbstractButton>(dlg, "Btn_Start")->click();
        QCOMPARE(child<QLabel>(dlg, "L_Status")->text(), fixture.ctx.lang[TextId::ListenNoPort]);
        QVERIFY(!dlg.isListening());
    }

#ifdef Q_OS_UNIX
    // wM-Bus Access opens it with "Listen..."; the meter added there fills the grid's next free row.
    void openedFromMeterAccess() {
        // Braces are needed here: with round brackets this line would declare a function and not a
        // fixture.
        TestUtil::LanguageFixture fixture{QString()};
        SimulatedStick stick(QStringLiteral("amb8465"), 100);
        MeterAccessDialog access(fixture.ctx, nullptr);
        access.show();
        QVERIFY(QTest::qWaitForWindowExposed(&access));
        // Queued before the click on "Listen...", because that click returns only when the Listen
        // window has been closed. The lambda then runs inside the window's event loop and works it
        // from there. A check that fails in it leaves the lambda, not the test function.
        QTimer::singleShot(0, [&] {
            auto *dlg = access.findChild<ListenDialog *>();
            QVERIFY(dlg);
            startOn(*dlg, QStringLiteral("amb8465"), stick.path());
            auto *strangers = child<QTableWidget>(*dlg, "TW_Strangers");
            // The list here comes from the fixture's project and not from gridRows(), so either
            // simulated meter can be the first stranger. One is enough.
            QTRY_VERIFY_WITH_TIMEOUT(strangers->rowCount() >= 1, 30000);
            child<QAbstractButton>(*dlg, "Btn_AddToList")->click();
            child<QAbstractButton>(*dlg, "Btn_Close")->click();
        });
        child<QAbstractButton>(access, "Btn_Listen")->click();
        auto *grid = child<ColumnGrid>(access, "ASG");
        // Searches the grid for whichever of the two meters was added, AMB or KAM, and takes the
        // first match. -1 stands for none found. AccessGrid turns the list index and the field
        // into the grid's own row and column.
        int added = -1;
        for (int i = 0; i < AccessMaxRows && added < 0; ++i) {
            const QString manufacturer =
                grid->cellText(AccessGrid::row(i), AccessGrid::column(AccessManufacturerId));
            if (manufacturer == u"0x05A2" || manufacturer == u"0x2C2D")
                added = i;
        }
        QVERIFY(added >= 0);
        // As in the Listen window, the added meter is enabled but has no key, so its key stays
        // switched off until the user enters one.
        QCOMPARE(grid->cellText(AccessGrid::row(added), AccessGrid::column(AccessEnable)),
                 QStringLiteral("Y"));
        QCOMPARE(grid->cellText(AccessGrid::row(added), AccessGrid::column(AccessKeyEnable)),
                 QStringLiteral("N"));
    }
#endif
};

TALVEN_TEST_MAIN(TestListenDialog)
#include "tst_listendialog.moc"
