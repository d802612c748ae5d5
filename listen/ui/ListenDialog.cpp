/*
 * Runs the window that listens through a receiver and shows what is heard. A worker on its own
 * thread is given the port and m_session; a timer copies snapshots of that session into two
 * tables, one for the meters of the list and one for strangers. start posts the run to the worker,
 * whose signals opened and ended come back to the window's thread. m_listening spans the run, from
 * start until a failed opening or the end, and the controls follow it. The thread must have ended
 * before the dialog's members, the session among them, are destroyed.
 */
#include "listen/ui/ListenDialog.h"

#include "config/ConfigLock.h"
#include "listen/ListenHistory.h"

#include "listen/ConfiguredMode.h"
#include "listen/ListenCapture.h"
#include "listen/SerialPort.h"
#include "listen/ui/ListenWorker.h"
#include "listen/ui/RssiBarDelegate.h"
#include "meters/MediumName.h"
#include "meters/ReadingText.h"
#include "session/AppContext.h"
#include "texts/TextId.h"
#include "widgets/GlyphButton.h"
#include "widgets/TitlePanel.h"
#include "wmbus/MeterIdentity.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QSize EnglishClientSize{980, 520};
// The views follow the session ten times a second: often enough to look live, rarely enough that
// a flood of telegrams never stalls the window.
constexpr int RefreshMs = 100;

// The order is that of the header labels in retranslate: a new column needs its place in both. The
// last entry counts the columns; StrangerColumn works the same way.
enum ListColumn {
    ColRow,
    ColMnemonic,
    ColManufacturer,
    ColId,
    ColHeard,
    ColCount,
    ColLastSeen,
    ColRssi,
    ColMode,
    ColKey,
    ColReading,
    ColHint,
    ListColumnCount
};
enum StrangerColumn {
    SColManufacturer,
    SColId,
    SColVersion,
    SColMedium,
    SColRssi,
    SColCount,
    StrangerColumnCount
};

TextId verdictText(ListenVerdict verdict) {
    switch (verdict) {
    case ListenVerdict::NotHeard:
        return TextId::ListenHeardNo;
    case ListenVerdict::Opens:
        return TextId::ListenKeyOpens;
    case ListenVerdict::OpensNoMac:
        return TextId::ListenKeyOpensNoMac;
    case ListenVerdict::Wrong:
        return TextId::ListenKeyWrong;
    case ListenVerdict::NoKey:
        return TextId::ListenKeyNone;
    case ListenVerdict::NotNeeded:
        return TextId::ListenKeyNotNeeded;
    case ListenVerdict::CannotCheck:
        // CannotCheck leaves the switch for the return below, which also serves a value outside
        // the enum.
        break;
    }
    return TextId::ListenKeyCannotCheck;
}

// A level in dBm wins: -65 shows as "-65 dBm". With a raw value alone the bare number is shown,
// without a unit, and with neither the cell stays empty.
QString rssiText(const std::optional<int> &dbm, const std::optional<int> &raw) {
    if (dbm)
        return QStringLiteral("%1 dBm").arg(*dbm);
    return raw ? QString::number(*raw) : QString();
}

// Sets the cell's text (and the value its bar shows), making its item once.
void setCell(QTableWidget *table, int row, int column, const QString &text, const QVariant &bar = {}) {
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, item);
    }
    // Text and bar value are written just when they differ: refresh passes here for each cell ten
    // times a second, and an unchanged cell then causes no change signal and no repaint.
    if (item->text() != text)
        item->setText(text);
    if (item->data(Qt::UserRole) != bar)
        item->setData(Qt::UserRole, bar);
}

// Without a dBm value the result is an invalid QVariant, which also clears a bar value left in the
// cell. A raw level gets no bar.
QVariant barOf(const std::optional<int> &dbm) {
    return dbm ? QVariant(*dbm) : QVariant();
}

QTableWidget *makeTable(QWidget *parent, const char *name, int columns) {
    auto *table = new QTableWidget(0, columns, parent);
    table->setObjectName(QLatin1String(name));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, so that the current row names the one meter addToList takes.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace

ListenDialog::ListenDialog(AppContext &context, const QList<AccessRow> &rows, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_frame(this, "FListen", EnglishClientSize), m_rows(rows) {
    // Read once, when the window opens; the session gets it with the rows, and refresh names it in
    // the hint about another mode.
    m_configuredMode = configuredRadioMode(m_ctx.paths.parGenFile());
    m_session.setList(m_rows, m_configuredMode);

    QWidget *content = m_frame.content();
    m_receiverLabel = new QLabel(content);
    m_receiverLabel->setObjectName(QStringLiteral("L_Receiver"));
    m_receiverBox = new QComboBox(content);
    m_receiverBox->setObjectName(QStringLiteral("CB_Receiver"));
    // The enum value travels as the item's data; start and updateButtons read that back, so they
    // depend neither on the item's position nor on its text.
    for (const ReceiverType type : receiverTypes())
        m_receiverBox->addItem(receiverTypeName(type), int(type));
    m_receiverLabel->setBuddy(m_receiverBox);
    m_portLabel = new QLabel(content);
    m_portLabel->setObjectName(QStringLiteral("L_Port"));
    m_portBox = new QComboBox(content);
    m_portBox->setObjectName(QStringLiteral("CB_Port"));
    m_portBox->setEditable(true); // a pseudo-terminal, or a port the system does not list, is typed
    m_portBox->setInsertPolicy(QComboBox::NoInsert);
    m_portBox->setMinimumContentsLength(24);
    m_portLabel->setBuddy(m_portBox);
    m_modeLabel = new QLabel(content);
    m_modeLabel->setObjectName(QStringLiteral("L_Mode"));
    m_modeBox = new QComboBox(content);
    m_modeBox->setObjectName(QStringLiteral("CB_Mode"));
    // The Im871a's modes serve for both sticks, as receiverModes gives the two the same list; for
    // the text receiver updateButtons turns the box off.
    for (const RadioMode mode : receiverModes(ReceiverType::Im871a))
        m_modeBox->addItem(radioModeText(mode), int(mode));
    m_modeBox->setCurrentIndex(1); // T1, the usual mode of meters that send unasked
    m_modeLabel->setBuddy(m_modeBox);
    m_startButton = new GlyphButton(QStringLiteral("ok"), content);
    m_startButton->setObjectName(QStringLiteral("Btn_Start"));
    m_stopButton = new GlyphButton(QStringLiteral("cancel"), content);
    m_stopButton->setObjectName(QStringLiteral("Btn_Stop"));

    m_tabs = new QTabWidget(content);
    m_tabs->setObjectName(QStringLiteral("TAB_Listen"));
    m_listTable = makeTable(m_tabs, "TW_List", ListColumnCount);
    m_listTable->setItemDelegateForColumn(ColRssi, new RssiBarDelegate(m_listTable));
    auto *strangerPage = new QWidget(m_tabs);
    strangerPage->setObjectName(QStringLiteral("P_Strangers"));
    m_strangerTable = makeTable(strangerPage, "TW_Strangers", StrangerColumnCount);
    m_strangerTable->setItemDelegateForColumn(SColRssi, new RssiBarDelegate(m_strangerTable));
    m_addButton = new GlyphButton(QString(), strangerPage);
    m_addButton->setObjectName(QStringLiteral("Btn_AddToList"));
    auto *strangerLayout = new QVBoxLayout(strangerPage);
    strangerLayout->addWidget(m_strangerTable, 1);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addButton);
    addRow->addStretch(1);
    strangerLayout->addLayout(addRow);
    // Tabs, labels and buttons start without texts; retranslate fills them in, at the end of the
    // constructor and again when it is called for another language.
    m_tabs->addTab(m_listTable, QString());
    m_tabs->addTab(strangerPage, QString());

    m_counts = new QLabel(content);
    m_counts->setObjectName(QStringLiteral("L_Counts"));
    m_status = new QLabel(content);
    m_status->setObjectName(QStringLiteral("L_Status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QGridLayout;
    top->addWidget(m_receiverLabel, 0, 0);
    top->addWidget(m_receiverBox, 0, 1);
    top->addWidget(m_portLabel, 0, 2);
    top->addWidget(m_portBox, 0, 3);
    top->addWidget(m_modeLabel, 0, 4);
    top->addWidget(m_modeBox, 0, 5);
    top->addWidget(m_startButton, 0, 6);
    top->addWidget(m_stopButton, 0, 7);
    top->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(content);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_counts);
    layout->addWidget(m_status);

    m_saveButton = m_frame.addButton(QString(), "Btn_SaveCapture");
    m_closeButton = m_frame.addButton(QStringLiteral("cancel"), "Btn_Close");
    m_frame.setButtonsLeftAligned(true);
    m_frame.setResizable();

    // The worker gets no parent, because an object with a parent cannot be moved to another
    // thread. Its deletion hangs on the thread's finished signal instead.
    m_worker = new ListenWorker(&m_session, m_ctx.lang);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The worker lives in the other thread and the dialog in this one, so these signals are
    // queued: onOpened and onEnded run in the window's thread and may touch the widgets.
    connect(m_worker, &ListenWorker::opened, this, &ListenDialog::onOpened);
    connect(m_worker, &ListenWorker::ended, this, &ListenDialog::onEnded);
    // The thread now idles in its event loop until start posts a run to it.
    m_thread.start();
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(RefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &ListenDialog::refresh);

    connect(m_startButton, &QAbstractButton::clicked, this, &ListenDialog::start);
    connect(m_stopButton, &QAbstractButton::clicked, this, &ListenDialog::stop);
    connect(m_addButton, &QAbstractButton::clicked, this, &ListenDialog::addToList);
    connect(m_saveButton, &QAbstractButton::clicked, this, &ListenDialog::saveCapture);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::close);
    // Connected after the box has been filled, so that adding the items does not call the slot on
    // a window still being built.
    connect(m_receiverBox, &QComboBox::currentIndexChanged, this, &ListenDialog::updateButtons);
    connect(m_strangerTable, &QTableWidget::itemSelectionChanged, this, &ListenDialog::updateButtons);

    fillPorts();
    retranslate();
    refresh();
    updateButtons();
}

ListenDialog::~ListenDialog() {
    // The members are destroyed after this body, so the thread that uses m_session has to end
    // here. A QThread destroyed while running would also abort the program.
    shutDown();
}

void ListenDialog::shutDown() {
    // Makes a second call harmless: once the thread has finished, its worker is deleted and must
    // not be touched.
    if (!m_thread.isRunning())
        return;
    if (m_worker)
        m_worker->stop();
    // quit takes effect when the run has returned to the event loop, and wait blocks until then.
    // That is why stop has to come first; without it the window would hang for as long as the run
    // lasts.
    m_thread.quit();
    m_thread.wait();
}

void ListenDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::ListenCaption]);
    m_frame.titlePanel()->setDescription(t[TextId::ListenTitle]);
    // The same text goes on the label and, as the accessible name, on its control, so that a
    // screen reader names the box as the window does.
    const auto name = [&](QLabel *label, QWidget *control, TextId id) {
        label->setText(t[id]);
        control->setAccessibleName(t[id]);
    };
    name(m_receiverLabel, m_receiverBox, TextId::ListenReceiver);
    name(m_portLabel, m_portBox, TextId::ListenPort);
    name(m_modeLabel, m_modeBox, TextId::ListenMode);
    const auto button = [&](GlyphButton *b, TextId id) {
        b->setText(t[id]);
        b->setAccessibleName(t[id]);
    };
    button(m_startButton, TextId::ListenStart);
    button(m_stopButton, TextId::ListenStop);
    button(m_addButton, TextId::ListenAddToList);
    button(m_saveButton, TextId::ListenSaveCapture);
    button(m_closeButton, TextId::ListenClose);
    m_tabs->setTabText(0, t[TextId::ListenListTab]);
    m_tabs->setTabText(1, t[TextId::ListenStrangersTab]);
    m_tabs->setAccessibleName(t[TextId::ListenCaption]);
    m_listTable->setAccessibleName(t[TextId::ListenListTab]);
    m_strangerTable->setAccessibleName(t[TextId::ListenStrangersTab]);
    // These follow ListColumn entry by entry; the strangers' labels below follow StrangerColumn.
    m_listTable->setHorizontalHeaderLabels(
        {t[TextId::ListenColRow], t[TextId::ListenColMnemonic], t[TextId::ListenColManufacturer],
         t[TextId::ListenColId], t[TextId::ListenColHeard], t[TextId::ListenColCount],
         t[TextId::ListenColLastSeen], t[TextId::ListenColRssi], t[TextId::ListenColMode],
         t[TextId::ListenColKey], t[TextId::ListenColReading], t[TextId::ListenColHint]});
    m_strangerTable->setHorizontalHeaderLabels({t[TextId::ListenColManufacturer], t[TextId::ListenColId],
                                                t[TextId::ListenColVersion], t[TextId::ListenColMedium],
                                                t[TextId::ListenColRssi], t[TextId::ListenColCount]});
    // The cells hold translated words too, such as the verdicts and the media; refresh writes them
    // anew in the present language.
    refresh();
}

void ListenDialog::fillPorts() {
    // clear and addItem change the edit field, so its text is saved and put back. At the first
    // call it is empty: the box then opens with no port chosen, although the list may hold some.
    const QString typed = m_portBox->currentText();
    m_portBox->clear();
    // No error is asked for: a missing module just leaves the list empty, and a path can still be
    // typed.
    for (const SerialPort::Entry &port : SerialPort::availablePorts())
        m_portBox->addItem(port.path);
    m_portBox->setEditText(typed);
}

void ListenDialog::start() {
    if (m_listening)
        return;
    const QString port = m_portBox->currentText().trimmed();
    // Blanks alone count as no port, since the text has been trimmed.
    if (port.isEmpty()) {
        setStatus(m_ctx.lang[TextId::ListenNoPort]);
        m_portBox->setFocus();
        return;
    }
    ListenOptions options;
    options.receiver = ReceiverType(m_receiverBox->currentData().toInt());
    options.port = port;
    // onEnded records the history under this port, the one the run was started with.
    m_port = port;
    options.mode = RadioMode(m_modeBox->currentData().toInt());
    // Set before the worker has answered, so that a second click meanwhile cannot post a second
    // run.
    m_listening = true;
    updateButtons();
    setStatus(m_ctx.lang[TextId::ListenListening].arg(QDir::toNativeSeparators(port)));
    ListenWorker *worker = m_worker;
    // With the worker as context the lambda runs in the worker's thread, and this call returns at
    // once. The options are copied into it, as the local is gone by then.
    QMetaObject::invokeMethod(worker, [worker, options] { worker->run(options); });
    m_refreshTimer->start();
}

void ListenDialog::stop() {
    // This just asks. m_listening stays true and Start stays off until onEnded reports that the
    // run is over.
    if (m_worker)
        m_worker->stop();
}

void ListenDialog::onOpened(bool ok, const QString &error) {
    // Nothing to do on success: start has already set the state, the status and the timer.
    if (ok)
        return;
    // Undoes what start set. No history is written on this path.
    m_listening = false;
    m_refreshTimer->stop();
    setStatus(error);
    updateButtons();
}

void ListenDialog::onEnded(const QString &reason) {
    m_listening = false;
    m_refreshTimer->stop();
    // Shows what came in between the last tick and the end, as the timer no longer does.
    refresh();
    // An empty reason stands for a plain stop. If the history cannot be written, that message is
    // added behind this text, so the reason for the end stays readable.
    QString status = reason.isEmpty() ? m_ctx.lang[TextId::ListenStopped] : reason;
    // What was heard goes into the configuration's history, as the command line's session does.
    if (QString why; !recordListening(m_ctx.paths.projectDir, m_session, m_rows, m_port,
                                      ConfigLock::WindowWait, &why, m_ctx.lang))
        status += QLatin1Char(' ') + why;
    setStatus(status);
    updateButtons();
}

void ListenDialog::refresh() {
    const LanguageTable &t = m_ctx.lang;
    // Both tables and the counts below are drawn from this one snapshot, so they show the same
    // moment while the worker goes on.
    const ListenSnapshot snapshot = m_session.snapshot();
    using MeterIdentity::hexText;
    // New rows come without items, which setCell makes; rows beyond the new number are removed
    // with theirs.
    m_listTable->setRowCount(int(snapshot.rows.size()));
    for (int i = 0; i < snapshot.rows.size(); ++i) {
        const ListenRow &row = snapshot.rows.at(i);
        // For a row not heard, the count, time, level, mode and key cells stay blank, so that no
        // zero or old value looks like something received.
        const bool heard = row.verdict != ListenVerdict::NotHeard;
        setCell(m_listTable, i, ColRow, QString::number(row.row));
        setCell(m_listTable, i, ColMnemonic, row.mnemonic);
        setCell(m_listTable, i, ColManufacturer, MeterIdentity::manufacturerLetters(row.ids.manufacturer));
        setCell(m_listTable, i, ColId, MeterIdentity::printedId(row.ids.address));
        setCell(m_listTable, i, ColHeard, t[heard ? TextId::ListenHeardYes : TextId::ListenHeardNo]);
        setCell(m_listTable, i, ColCount, heard ? QString::number(row.count) : QString());
        setCell(m_listTable, i, ColLastSeen,
                heard ? row.lastSeen.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QString());
        setCell(m_listTable, i, ColRssi, heard ? rssiText(row.rssiDbm, row.rssiRaw) : QString(),
                barOf(row.rssiDbm));
        setCell(m_listTable, i, ColMode, heard ? radioModeText(row.mode) : QString());
        setCell(m_listTable, i, ColKey, heard ? t[verdictText(row.verdict)] : QString());
        setCell(m_listTable, i, ColReading, ReadingText::mainReadingsText(t, row.reading));
        // Both hints can apply to one row and are then joined with "; "; with none the cell is
        // emptied.
        QStringList hints;
        if (row.otherMode)
            hints << t[TextId::ListenHintOtherMode].arg(radioModeText(row.mode), m_configuredMode);
        if (row.keyReversed)
            hints << t[TextId::ListenHintKeyReversed];
        setCell(m_listTable, i, ColHint, hints.join(QStringLiteral("; ")));
    }
    m_strangerTable->setRowCount(int(snapshot.strangers.size()));
    for (int i = 0; i < snapshot.strangers.size(); ++i) {
        const ListenStranger &s = snapshot.strangers.at(i);
        setCell(m_strangerTable, i, SColManufacturer, MeterIdentity::manufacturerLetters(s.ids.manufacturer));
        setCell(m_strangerTable, i, SColId, MeterIdentity::printedId(s.ids.address));
        setCell(m_strangerTable, i, SColVersion, hexText(s.ids.version, 2));
        setCell(m_strangerTable, i, SColMedium, mediumName(t, s.ids.deviceType));
        setCell(m_strangerTable, i, SColRssi, rssiText(s.rssiDbm, s.rssiRaw), barOf(s.rssiDbm));
        setCell(m_strangerTable, i, SColCount, QString::number(s.count));
    }
    // The columns fit their texts whenever a row or a meter is heard for the first time, not on
    // every tick (the widths would jitter with each count).
    const qsizetype shape =
        std::count_if(snapshot.rows.cbegin(), snapshot.rows.cend(),
                      [](const ListenRow &r) { return r.verdict != ListenVerdict::NotHeard; }) +
        1000 * (snapshot.rows.size() + 1000 * snapshot.strangers.size());
    // shape packs three counts into one number: 3 rows heard out of 20 and 5 strangers give 3 +
    // 1000 * (20 + 5000) = 5020003, and a fourth row heard makes it 5020004. The parts stay
    // distinct as long as the rows number fewer than 1000.
    if (shape != m_shape) {
        m_shape = shape;
        m_listTable->resizeColumnsToContents();
        m_strangerTable->resizeColumnsToContents();
    }
    m_counts->setText(t[TextId::ListenCounts].arg(snapshot.counts.telegrams).arg(snapshot.counts.badFrames));
    updateButtons();
}

void ListenDialog::addToList() {
    const int selected = m_strangerTable->currentRow();
    int row = 0;
    // currentRow is -1 when no row is current; the first stranger is then taken. On success the
    // session extends m_rows, and row is the number shown in the message.
    switch (m_session.addToList(selected < 0 ? 0 : selected, &m_rows, &row)) {
    case AddToListResult::Added:
        // Remembers that m_rows no longer equals the list the window was opened with.
        m_added = true;
        setStatus(m_ctx.lang[TextId::ListenAdded].arg(row));
        break;
    case AddToListResult::ListFull:
        setStatus(m_ctx.lang[TextId::ListenListFull]);
        break;
    case AddToListResult::NoSuchMeter:
        // There is no meter at that index, so the list and the status line stay as they are.
        break;
    }
    // Needed here because the timer stands still when no run is on, and meters can be added after
    // listening too.
    refresh();
}

void ListenDialog::saveCapture() {
    QFileDialog dialog(this, m_ctx.lang[TextId::ListenSaveCapture]);
    dialog.setObjectName(QStringLiteral("FD_SaveCapture"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(m_ctx.lang[TextId::ListenCaptureFiles]);
    // A name typed without an ending gets ".txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setDirectory(m_ctx.paths.projectDir);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    // updateButtons leaves the save button alone, so this can happen during a run; the file then
    // holds what was captured up to this moment.
    if (!ListenCapture::save(path, m_session.captured(), &error, m_ctx.lang))
        setStatus(error);
    else
        setStatus(m_ctx.lang[TextId::ListenSaved].arg(QDir::toNativeSeparators(path)));
}

void ListenDialog::setStatus(const QString &text) {
    m_status->setText(text);
}

// Works out each state afresh from m_listening, the chosen receiver and the strangers' table, so
// it may be called at any time and as often as wanted.
void ListenDialog::updateButtons() {
    m_startButton->setEnabled(!m_listening);
    m_stopButton->setEnabled(m_listening);
    m_receiverBox->setEnabled(!m_listening);
    m_portBox->setEnabled(!m_listening);
    // The text receiver takes no set-mode request, so a mode chosen for it would have no effect.
    const bool stick = ReceiverType(m_receiverBox->currentData().toInt()) != ReceiverType::RtlWmbus;
    m_modeBox->setEnabled(!m_listening && stick);
    // A stranger in the table is enough, a selection is not needed: addToList falls back to the
    // first one.
    m_addButton->setEnabled(m_strangerTable->rowCount() > 0);
}

void ListenDialog::closeEvent(QCloseEvent *event) {
    // Asks the run to end but does not wait for it, so the window closes without delay; shutDown
    // ends the thread itself.
    stop();
    QDialog::closeEvent(event);
}
