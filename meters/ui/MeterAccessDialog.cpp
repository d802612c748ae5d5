#include "meters/ui/MeterAccessDialog.h"
#include "config/ConfigLock.h"
#include "files/BoundedFile.h"
#include "history/SettingsChanges.h"
#include "xml/XmlFile.h"

#include "base/ListQuestion.h"
#include "files/AtomicFile.h"
#include "listen/ui/ListenDialog.h"
#include "meters/AccessClipboard.h"
#include "meters/AccessFinder.h"
#include "meters/AccessHints.h"
#include "meters/AccessImport.h"
#include "meters/AccessValidation.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/CsvImportDialog.h"
#include "meters/ui/GridRowsWidget.h"
#include "meters/ui/RowGlyphs.h"
#include "meters/ui/TelegramActions.h"
#include "session/AppContext.h"
#include "settings/ProgramSettings.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowSave.h"
#include "widgets/WindowStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <algorithm>
#include <array>

namespace {

// The client area with the English texts; longer texts make the dialog grow.
constexpr QSize EnglishClientSize(1100, 337);
// Least width of a button of the button row.
constexpr int ButtonWidth = 110;
constexpr int RowHeight = 22;

const QColor LightGreen(202, 255, 202);
const QColor LightCyan(224, 250, 254);
// A cell read otherwise than it looks.

// Least widths of the grid's columns; a column whose title's longest word needs more is widened.
// The Mnemonic column takes the width that is left, at least its title's.
constexpr int NumberColumnWidth = 35;
constexpr int EnableWidth = 50;
constexpr int ManufacturerIdWidth = 60;
constexpr int AddressWidth = 80;
constexpr int VersionWidth = 60;
constexpr int DeviceTypeWidth = 80;
constexpr int KeyByteWidth = 35;
constexpr int KeyEnableWidth = 50;

// The least width of each grid column, by grid column.
QList<int> leastColumnWidths() {
    std::array<int, AccessColumnCount> cells{};
    cells[AccessEnable] = EnableWidth;
    cells[AccessManufacturerId] = ManufacturerIdWidth;
    cells[AccessAddress] = AddressWidth;
    cells[AccessVersion] = VersionWidth;
    cells[AccessDeviceType] = DeviceTypeWidth;
    for (int k = 0; k < AccessKeyBytes; ++k)
        cells[AccessKey1 + k] = KeyByteWidth;
    cells[AccessKeyEnable] = KeyEnableWidth;
    QList<int> widths(AccessGrid::ColumnCount, NumberColumnWidth);
    for (int c = 0; c < AccessColumnCount; ++c)
        widths[AccessGrid::column(c)] = cells[c];
    return widths;
}

// The columns Order offers, by AccessColumn (the key bytes are no order a person looks for).
constexpr int OrderCells[] = {AccessEnable,     AccessManufacturerId, AccessAddress, AccessVersion,
                              AccessDeviceType, AccessKeyEnable,      AccessMnemonic};

// The local .csv file a drag brings, or an empty text when it brings anything else.
QString droppedCsvFile(const QMimeData *data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    const QString path = data->urls().constFirst().toLocalFile();
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? path : QString();
}

// Pasting works in grid coordinates of its own; they must be the grid's.
static_assert(AccessClipboard::LastRow == AccessGrid::LastRow);
static_assert(AccessClipboard::LastColumn == AccessGrid::ColumnCount - 1);
static_assert(AccessClipboard::FirstKeyColumn == AccessGrid::FirstKeyColumn);
static_assert(AccessClipboard::LastKeyColumn == AccessGrid::LastKeyColumn);

} // namespace

MeterAccessDialog::MeterAccessDialog(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_frame(this, "FwMBus_Access", EnglishClientSize) {
    m_grid = new ColumnGrid(AccessGrid::RowCount, AccessGrid::ColumnCount, m_frame.content());
    m_grid->setObjectName(QStringLiteral("ASG"));
    auto *content = new QVBoxLayout(m_frame.content());
    content->setContentsMargins(0, 0, 0, 0);
    // Find and Order above the grid.
    auto *findRow = new QHBoxLayout;
    m_findLabel = new QLabel(m_frame.content());
    m_findLabel->setObjectName(QStringLiteral("L_Find"));
    m_findEdit = new QLineEdit(m_frame.content());
    m_findEdit->setObjectName(QStringLiteral("E_Find"));
    m_findEdit->setClearButtonEnabled(true);
    m_findLabel->setBuddy(m_findEdit);
    m_findCount = new QLabel(m_frame.content());
    m_findCount->setObjectName(QStringLiteral("L_FindCount"));
    m_orderLabel = new QLabel(m_frame.content());
    m_orderLabel->setObjectName(QStringLiteral("L_Order"));
    m_orderBox = new QComboBox(m_frame.content());
    m_orderBox->setObjectName(QStringLiteral("CB_Order"));
    m_orderBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_orderLabel->setBuddy(m_orderBox);
    findRow->addWidget(m_findLabel);
    findRow->addWidget(m_findEdit, 1);
    findRow->addWidget(m_findCount, 1);
    findRow->addWidget(m_orderLabel);
    findRow->addWidget(m_orderBox);
    content->addLayout(findRow);
    content->addWidget(m_grid);
    connect(m_findEdit, &QLineEdit::textChanged, this, &MeterAccessDialog::applyFilter);
    connect(m_orderBox, &QComboBox::activated, this, &MeterAccessDialog::applyOrder);
    m_grid->viewport()->setAcceptDrops(true);
    m_grid->viewport()->installEventFilter(this);

    m_grid->setFixedColumnWidth(NumberColumnWidth);
    m_grid->setRowsHeight(RowHeight);
    m_grid->mergeHeaderCells(AccessGrid::FirstKeyColumn, AccessKeyBytes);
    const int enableColumn = AccessGrid::column(AccessEnable);
    const int keyEnableColumn = AccessGrid::column(AccessKeyEnable);
    m_grid->setCheckBoxColumn(enableColumn);
    m_grid->setCheckBoxColumn(keyEnableColumn);
    m_grid->setColumnColour(enableColumn, LightGreen);
    for (int c = AccessGrid::column(AccessManufacturerId); c <= keyEnableColumn; ++c)
        m_grid->setColumnColour(c, LightCyan);
    // Each number column says the form it expects (texted by retranslate()).
    for (int c = AccessManufacturerId; c <= AccessKey1 + AccessKeyBytes - 1; ++c)
        m_grid->setHorizontalHeaderItem(AccessGrid::column(c), new QTableWidgetItem);
    connect(m_grid, &QTableWidget::cellChanged, this, &MeterAccessDialog::onCellChanged);
    connect(m_grid, &ColumnGrid::cellTyped, this, &MeterAccessDialog::onCellTyped);
    connect(m_grid, &ColumnGrid::copyRequested, this, &MeterAccessDialog::copyCells);
    connect(m_grid, &ColumnGrid::pasteRequested, this, &MeterAccessDialog::pasteCells);
    // The context menu and id hints for captured telegrams; each key check goes into the history.
    auto *telegramActions = new TelegramActions(m_grid, m_ctx.lang, this);
    telegramActions->setHistoryFolder([this] { return m_ctx.paths.projectDir; });

    m_okButton = m_frame.addButton(QStringLiteral("ok"), "Btn_OK");
    m_cancelButton = m_frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    m_deleteRowButton = m_frame.addButton(QString(), "Btn_DelRow");
    m_insertRowButton = m_frame.addButton(QString(), "Btn_InsRow");
    // Import and export share one button and its menu: a button each would not fit a small screen.
    m_csvButton = m_frame.addButton(QString(), "Btn_Csv");
    m_csvMenu = new QMenu(this);
    m_csvMenu->setObjectName(QStringLiteral("M_Csv"));
    m_importAction = m_csvMenu->addAction(QString(), this, &MeterAccessDialog::importCsv);
    m_importAction->setObjectName(QStringLiteral("Act_ImportCsv"));
    m_exportAction = m_csvMenu->addAction(QString(), this, &MeterAccessDialog::exportCsv);
    m_exportAction->setObjectName(QStringLiteral("Act_ExportCsv"));
    m_listenButton = m_frame.addButton(QString(), "Btn_Listen");
    m_deleteRowButton->setIcon(RowGlyphs::deleteRow());
    m_insertRowButton->setIcon(RowGlyphs::insertRow());
    for (GlyphButton *button :
         {m_okButton, m_cancelButton, m_deleteRowButton, m_insertRowButton, m_csvButton, m_listenButton})
        button->setMinimumWidth(ButtonWidth);
    // After the buttons: the frame moves its stretch behind the buttons it holds at that time.
    m_frame.setButtonsLeftAligned(true);
    connect(m_okButton, &QAbstractButton::clicked, this, &MeterAccessDialog::saveAndClose);
    m_frame.setDefaultButton(m_okButton);
    // More room shows more rows and a wider Mnemonic column; the English size is the least.
    m_frame.setResizable();
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_deleteRowButton, &QAbstractButton::clicked, this, &MeterAccessDialog::deleteCurrentRow);
    connect(m_insertRowButton, &QAbstractButton::clicked, this, &MeterAccessDialog::insertRowAtCurrent);
    connect(m_csvButton, &QAbstractButton::clicked, this, [this] {
        m_csvMenu->popup(m_csvButton->mapToGlobal(QPoint(0, 0)) - QPoint(0, m_csvMenu->sizeHint().height()));
    });
    connect(m_listenButton, &QAbstractButton::clicked, this, &MeterAccessDialog::listen);

    retranslate();
}

// An editor still open when the window goes commits its text while the grid is destroyed: by then
// this object is no longer a MeterAccessDialog, so the grid must not reach its slots any more.
MeterAccessDialog::~MeterAccessDialog() {
    disconnect(m_grid, nullptr, this, nullptr);
}

void MeterAccessDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::AccessCaption]);
    m_frame.titlePanel()->setDescription(t[TextId::AccessTitle]);
    m_okButton->setText(t[TextId::AccessOk]);
    m_cancelButton->setText(t[TextId::AccessCancel]);
    m_deleteRowButton->setText(t[TextId::AccessDeleteRow]);
    m_insertRowButton->setText(t[TextId::AccessInsertRow]);
    m_csvButton->setText(t[TextId::AccessCsvMenu]);
    m_importAction->setText(t[TextId::AccessImportCsv]);
    m_exportAction->setText(t[TextId::AccessExportCsv]);
    m_listenButton->setText(t[TextId::AccessListen]);
    m_findLabel->setText(t[TextId::AccessFilterLabel]);
    m_findEdit->setPlaceholderText(t[TextId::AccessFilterHint]);
    m_findEdit->setAccessibleName(AccessibleNames::fromLabelText(m_findLabel->text()));
    m_findEdit->setAccessibleDescription(t[TextId::AccessFilterHint]);
    m_orderLabel->setText(t[TextId::AccessSortLabel]);
    m_orderBox->setAccessibleName(AccessibleNames::fromLabelText(m_orderLabel->text()));

    auto setTitle = [this](int column, const QString &text) { m_grid->setCellText(0, column, text); };
    setTitle(0, t[TextId::AccessColumnNumber]);
    setTitle(AccessGrid::column(AccessEnable), t[TextId::AccessColumnEnable]);
    for (int c = AccessManufacturerId; c <= AccessDeviceType; ++c)
        setTitle(AccessGrid::column(c),
                 t[textIdAfter(TextId::AccessColumnManufacturerId, c - AccessManufacturerId)]);
    setTitle(AccessGrid::FirstKeyColumn, t[TextId::AccessColumnKey]);
    setTitle(AccessGrid::column(AccessKeyEnable), t[TextId::AccessColumnKeyEnable]);
    setTitle(AccessGrid::column(AccessMnemonic), t[TextId::AccessColumnMnemonic]);
    for (int c = AccessManufacturerId; c <= AccessKey1 + AccessKeyBytes - 1; ++c)
        m_grid->horizontalHeaderItem(AccessGrid::column(c))->setToolTip(AccessHints::columnHint(t, c));
    m_grid->fitColumnsToTitles(leastColumnWidths());
    const int order = std::max(0, m_orderBox->currentIndex());
    m_orderBox->clear();
    m_orderBox->addItem(t[TextId::AccessSortFileOrder], -1);
    for (const int cell : OrderCells)
        m_orderBox->addItem(
            t[TextId::AccessSortBy].arg(m_grid->cellText(0, AccessGrid::column(cell)).simplified()), cell);
    m_orderBox->setCurrentIndex(order);
    applyFilter();
    // Each cell says its column and row to a screen reader.
    m_grid->setAccessibleName(t[TextId::AccessCaption]);
    m_grid->setCellNameTemplate(t[TextId::AccessibleGridCell]);
    // The hints of marked cells are texts of the language too.
    if (!m_marking) {
        m_marking = true;
        markDuplicates();
        m_marking = false;
    }
}

void MeterAccessDialog::reloadList() {
    showWholeList();
    for (int i = 0; i < AccessMaxRows; ++i) {
        const int r = AccessGrid::row(i);
        m_grid->setCellText(r, 0, QString::number(i + 1));
        for (int c = 0; c < AccessColumnCount; ++c)
            m_grid->setCellText(r, AccessGrid::column(c), QString());
    }
    m_grid->setCurrentCell(AccessGrid::FirstRow, AccessGrid::column(0));
    QList<AccessRow> rows;
    QString error;
    // Taken before reading: a change in between makes OK ask, never overwrite it unasked.
    m_loadedStamp = FileStamp::of(m_ctx.paths.accessFile());
    const bool read = readAccessList(m_ctx.paths.accessFile(), &rows, &error, m_ctx.lang);
    // What was read before a failure is shown; the message comes after.
    for (qsizetype i = 0; i < rows.size() && i < AccessMaxRows; ++i)
        for (int c = 0; c < AccessColumnCount; ++c)
            m_grid->setCellText(AccessGrid::row(int(i)), AccessGrid::column(c), rows[i][c]);
    if (!read)
        Messages::error(this, error);
    m_openedRows = gridRows();
}

QList<AccessRow> MeterAccessDialog::gridRows() const {
    QList<AccessRow> rows;
    for (int i = 0; i < AccessMaxRows; ++i) {
        AccessRow row;
        for (int c = 0; c < AccessColumnCount; ++c)
            row[c] = m_grid->cellText(AccessGrid::row(i), AccessGrid::column(c));
        rows << row;
    }
    return rows;
}

bool MeterAccessDialog::validateInput() {
    const QList<AccessFailure> failures = accessValidationFailures(gridRows());
    if (failures.isEmpty())
        return true;
    const AccessFailure &failure = failures.first();
    Messages::error(this, accessFailureMessage(m_ctx.lang, failure));
    // The rules' texts follow the columns from Manufacturer ID to the last key byte.
    const int cell = AccessManufacturerId + int(failure.text) - int(TextId::AccessErrorManufacturerId);
    focusCell(failure.row, cell);
    return false;
}

bool MeterAccessDialog::confirmDecimalReadings() {
    const QList<AccessHints::MarkedCell> cells = AccessHints::markedCells(m_ctx.lang, gridRows());
    if (cells.isEmpty())
        return true;
    QStringList lines;
    for (const AccessHints::MarkedCell &cell : cells)
        lines << AccessHints::markedCellLine(m_ctx.lang, cell);
    const QString text = m_ctx.lang[TextId::AccessDecimalIntro] + QStringLiteral("\n\n") + lines.join(u'\n') +
                         QStringLiteral("\n\n") + m_ctx.lang[TextId::AccessDecimalSave];
    if (Messages::question(this, text, Messages::DefaultAnswer::No))
        return true;
    focusCell(cells.first().row, cells.first().cell);
    return false;
}

void MeterAccessDialog::focusCell(int row, int cell) {
    m_grid->setCurrentCell(AccessGrid::row(row - 1), AccessGrid::column(cell));
    m_grid->setFocus(Qt::OtherFocusReason);
}

void MeterAccessDialog::markCell(int row, int column) {
    QTableWidgetItem *item = m_grid->item(row, column);
    const int cell = column - AccessGrid::column(0);
    QStringList hints;
    if (const QString digits = AccessHints::hexDigitsWithoutPrefix(cell, item->text()); !digits.isEmpty())
        hints << m_ctx.lang[TextId::AccessWriteHexHint].arg(digits);
    else if (const QString decimal = AccessHints::decimalReadingHint(m_ctx.lang, cell, item->text());
             !decimal.isEmpty())
        hints << decimal;
    const int listRow = row - AccessGrid::FirstRow + 1;
    if (cell == AccessManufacturerId || cell == AccessAddress) {
        for (const AccessHints::DuplicateMeter &meter : m_duplicates)
            if (meter.rows.contains(listRow))
                hints << AccessHints::duplicateMeterHint(m_ctx.lang, meter, listRow);
    }
    item->setToolTip(hints.join(u'\n'));
    item->setBackground(hints.isEmpty() ? LightCyan : WindowStyle::WarningColour);
}

void MeterAccessDialog::markDuplicates() {
    m_duplicates = AccessHints::duplicateMeters(gridRows());
    for (int i = 0; i < AccessMaxRows; ++i)
        for (int cell : {int(AccessManufacturerId), int(AccessAddress)})
            markCell(AccessGrid::row(i), AccessGrid::column(cell));
}

void MeterAccessDialog::onCellChanged(int row, int column) {
    if (m_marking || row < AccessGrid::FirstRow)
        return;
    m_marking = true;
    // A meter's ids compare with every other row's.
    if (column == AccessGrid::column(AccessManufacturerId) || column == AccessGrid::column(AccessAddress))
        markDuplicates();
    else if (column >= AccessGrid::column(AccessManufacturerId) && column <= AccessGrid::LastKeyColumn)
        markCell(row, column);
    m_marking = false;
}

bool MeterAccessDialog::confirmDuplicates() {
    const QList<AccessHints::DuplicateMeter> meters = AccessHints::duplicateMeters(gridRows());
    if (meters.isEmpty())
        return true;
    QStringList lines;
    for (const AccessHints::DuplicateMeter &meter : meters)
        lines << AccessHints::duplicateMeterLine(m_ctx.lang, meter);
    const QString text =
        listQuestion(m_ctx.lang[TextId::AccessDuplicateIntro], lines, m_ctx.lang[TextId::AccessSaveAnyway]);
    if (Messages::question(this, text, Messages::DefaultAnswer::No))
        return true;
    // No: the second listing of the first such meter, ready to be changed.
    focusCell(meters.first().rows.at(1), AccessManufacturerId);
    return false;
}

void MeterAccessDialog::onCellTyped(int row, int column, const QString &text) {
    // A typed text is placed as a pasted one: a whole key fills the 16 key cells (and ticks Key En),
    // three letters in Manufacturer ID become their code; anything else stays as typed.
    QList<AccessClipboard::CellText> cells;
    if (AccessClipboard::pastePlacement(text, row, column, &cells))
        return;
    int lastFilled = column;
    for (const AccessClipboard::CellText &cell : cells) {
        m_grid->setCellText(cell.row, cell.column, cell.text);
        // The text's own cells, not the boxes a whole key ticks beyond them.
        if (cell.row == row && !m_grid->isCheckBoxColumn(cell.column))
            lastFilled = std::max(lastFilled, cell.column);
    }
    // Tab goes on after the cells the text filled, not into the second of them.
    if (lastFilled > column && lastFilled < AccessGrid::ColumnCount - 1)
        m_grid->setNextCellAfterEdit(row, lastFilled + 1);
}

bool MeterAccessDialog::closeGapsAbove() {
    const auto below = rowsBelowListEnd(gridRows());
    if (!below)
        return true;
    const QString text = rowsBelowListEndText(m_ctx.lang, *below);
    if (!below->endRowBlank) {
        Messages::error(this, text);
        focusCell(below->endRow, AccessManufacturerId);
        return false;
    }
    enum { MoveUp, GoBack };
    const int answer = Messages::choose(
        this, text + QStringLiteral("\n\n") + m_ctx.lang[TextId::AccessMoveRowsUpQuestion],
        {m_ctx.lang[TextId::AccessMoveRowsUp], m_ctx.lang[TextId::AccessGoBackToList]}, MoveUp, GoBack);
    if (answer != MoveUp) {
        focusCell(below->rows.first(), AccessManufacturerId);
        return false;
    }
    const QList<AccessRow> rows = blankRowsMovedToTheEnd(gridRows());
    for (int i = 0; i < AccessMaxRows; ++i)
        for (int c = 0; c < AccessColumnCount; ++c)
            m_grid->setCellText(AccessGrid::row(i), AccessGrid::column(c), rows.at(i)[c]);
    // A row holding values but no Manufacturer ID may end the list still.
    return closeGapsAbove();
}

bool MeterAccessDialog::confirmSwitchedOffRows() {
    const QList<int> rows = switchedOffMeterRows(gridRows());
    if (rows.isEmpty())
        return true;
    const QString text =
        switchedOffRowsText(m_ctx.lang, rows) + u' ' + m_ctx.lang[TextId::AccessSwitchedOffSave];
    // No is the default: Enter must not save meters the device will not take.
    if (Messages::question(this, text, Messages::DefaultAnswer::No))
        return true;
    focusCell(rows.first(), AccessEnable);
    return false;
}

void MeterAccessDialog::saveAndClose() {
    // The questions and refusals name rows and go to cells: all of them show, in the list's order.
    showWholeList();
    // First, as moving rows up renumbers them for every later message.
    if (!closeGapsAbove())
        return;
    if (!validateInput())
        return;
    if (!confirmSwitchedOffRows() || !confirmDecimalReadings() || !confirmDuplicates())
        return;
    QByteArray bytes;
    if (QString error; !accessListBytes(gridRows(), &bytes, &error, m_ctx.lang)) {
        // Nothing was written; the edits stay in the grid.
        Messages::error(this, error);
        return;
    }
    QByteArray before; // for the history's list of the rows that changed
    (void)BoundedFile::readFile(m_ctx.paths.accessFile(), XmlFile::MaxFileSize, &before);
    // Reload fills the window from the file again, and it stays open.
    if (WindowSave::save(this, m_ctx.lang, m_ctx.paths.projectDir, m_ctx.paths.accessFile(), m_loadedStamp,
                         bytes, accessListFileOptions(), [this] { reloadList(); })) {
        if (QString why; !recordSave(m_ctx.paths.projectDir, m_ctx.paths.accessFile(), before, bytes,
                                     ConfigLock::WindowWait, &why, m_ctx.lang))
            Messages::error(this, why);
        accept();
    }
}

int MeterAccessDialog::currentDataRow() const {
    const int row = m_grid->currentRow();
    return row >= AccessGrid::FirstRow ? row : AccessGrid::FirstRow;
}

void MeterAccessDialog::deleteCurrentRow() {
    const int row = currentDataRow();
    // The rows below move up: all of them show as they stand.
    showWholeList();
    const QString number = QString::number(row - AccessGrid::FirstRow + 1);
    if (Messages::question(this, m_ctx.lang[TextId::AccessDeleteRowQuestion] + number))
        deleteGridRow(row, m_grid);
}

void MeterAccessDialog::insertRowAtCurrent() {
    // The last row falls off the grid: a meter there is not dropped without a word.
    const AccessRow last = gridRows().constLast();
    if (!AccessHints::isBlankRow(last)) {
        const QString meter = AccessHints::rowDescription(m_ctx.lang, last);
        const QString question = m_ctx.lang[TextId::AccessDeleteRowQuestion] +
                                 QString::number(AccessMaxRows) +
                                 (meter.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(meter));
        if (!Messages::question(this, question))
            return;
    }
    const int row = currentDataRow();
    showWholeList();
    insertGridRow(row, m_grid);
}

void MeterAccessDialog::reject() {
    // No is the default: Escape and then Enter must not throw the edits away.
    if (gridRows() != m_openedRows &&
        !Messages::question(this, m_ctx.lang[TextId::CommExitWithoutSaving], Messages::DefaultAnswer::No))
        return;
    QDialog::reject();
}

void MeterAccessDialog::copyCells() {
    const QList<QStringList> block = m_grid->selectedBlock();
    if (!block.isEmpty())
        QGuiApplication::clipboard()->setText(AccessClipboard::tableText(block));
}

void MeterAccessDialog::pasteCells() {
    QList<AccessClipboard::CellText> cells;
    if (const auto refusal = AccessClipboard::pastePlacement(
            QGuiApplication::clipboard()->text(), m_grid->currentRow(), m_grid->currentColumn(), &cells)) {
        Messages::error(this, m_ctx.lang[*refusal]);
        return;
    }
    // Rows pasted below the current one are the list's next rows: they must be the ones in view.
    const bool severalRows =
        std::any_of(cells.cbegin(), cells.cend(),
                    [&](const AccessClipboard::CellText &cell) { return cell.row != m_grid->currentRow(); });
    if (severalRows)
        showWholeList();
    for (const AccessClipboard::CellText &cell : cells)
        m_grid->setCellText(cell.row, cell.column, cell.text);
}

void MeterAccessDialog::showEvent(QShowEvent *event) {
    reloadList();
    if (!event->spontaneous()) {
        const ProgramSettings &remembered = m_ctx.settings;
        if (remembered.accessColumnWidths.size() == AccessGrid::ColumnCount - 1)
            m_grid->setColumnWidths(remembered.accessColumnWidths);
        // Every column without scrolling sideways, where the screen is wide enough.
        m_grid->setWidthLimit(m_frame.contentRoom().width());
        m_frame.openWithin(remembered.accessWindowSize);
    }
    centreOnParent(this);
    QDialog::showEvent(event);
}

void MeterAccessDialog::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    ProgramSettings &settings = m_ctx.settings;
    const ProgramSettings before = settings;
    settings.accessWindowSize = size();
    settings.accessColumnWidths.clear();
    for (int width : m_grid->columnWidths())
        settings.accessColumnWidths << std::max(1, width);
    if (settings == before)
        return;
    // Written at once, as the main window writes what it remembers. A failure is not worth a
    // message at every closing: the main window says when the settings cannot be written, and
    // writes these with the next value it remembers.
    QString error;
    static_cast<void>(settings.save(m_ctx.paths.oxlenFile(), &error, m_ctx.lang));
}

void MeterAccessDialog::applyFilter() {
    const QString text = m_findEdit->text();
    const QList<AccessRow> rows = gridRows();
    int listed = 0;
    int shown = 0;
    for (int i = 0; i < AccessMaxRows; ++i) {
        const bool match = AccessFinder::matches(rows.at(i), text);
        m_grid->setRowHidden(AccessGrid::row(i), !match);
        listed += AccessHints::isBlankRow(rows.at(i)) ? 0 : 1;
        shown += match && !AccessHints::isBlankRow(rows.at(i)) ? 1 : 0;
    }
    const bool filtered = !text.trimmed().isEmpty();
    m_findCount->setText(filtered ? m_ctx.lang[TextId::AccessFilterCount].arg(shown).arg(listed) : QString());
}

void MeterAccessDialog::applyOrder() {
    const int cell = m_orderBox->currentData().toInt();
    if (cell < 0) {
        m_grid->showRowsInOrder();
        return;
    }
    QList<int> order;
    for (const int index : AccessFinder::sortedOrder(gridRows(), cell))
        order << AccessGrid::row(index);
    m_grid->setRowOrder(order);
}

void MeterAccessDialog::showWholeList() {
    if (!m_findEdit->text().isEmpty())
        m_findEdit->clear(); // applyFilter() shows every row
    if (m_orderBox->currentIndex() > 0)
        m_orderBox->setCurrentIndex(0);
    m_grid->showRowsInOrder();
}

QString MeterAccessDialog::chooseCsvFile(bool forSaving) {
    const LanguageTable &t = m_ctx.lang;
    QFileDialog dialog(this, t[forSaving ? TextId::AccessExportCsvTitle : TextId::AccessImportCsvTitle]);
    dialog.setObjectName(QStringLiteral("CsvFileDialog"));
    dialog.setNameFilters(t[TextId::AccessCsvFileFilter].split(QStringLiteral(";;")));
    dialog.setLabelText(QFileDialog::LookIn, t[TextId::FileDialogLookIn]);
    dialog.setLabelText(QFileDialog::FileName, t[TextId::FileDialogFileName]);
    dialog.setLabelText(QFileDialog::FileType, t[TextId::FileDialogFileType]);
    dialog.setLabelText(QFileDialog::Accept, t[forSaving ? TextId::FileDialogSave : TextId::FileDialogOpen]);
    dialog.setLabelText(QFileDialog::Reject, t[TextId::MessageCancel]);
    if (forSaving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // Asked below in the program's own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(m_ctx.paths.projectName() + QStringLiteral(".csv"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    if (forSaving && QFileInfo::exists(path) &&
        !Messages::question(this, t[TextId::AccessCsvReplaceFile].arg(QDir::toNativeSeparators(path)),
                            Messages::DefaultAnswer::No))
        return {};
    return path;
}

void MeterAccessDialog::importCsv() {
    const QString path = chooseCsvFile(false);
    if (!path.isEmpty())
        importCsvFile(path);
}

void MeterAccessDialog::importCsvFile(const QString &path) {
    QByteArray bytes;
    if (QString error; !AccessImport::readFile(path, &bytes, &error, m_ctx.lang)) {
        Messages::error(this,
                        m_ctx.lang[TextId::AccessCsvCannotRead].arg(QDir::toNativeSeparators(path), error));
        return;
    }
    CsvImportDialog preview(m_ctx.lang, path, bytes, AccessImport::listedMeters(gridRows()), this);
    // OK is there only for a file nothing of which is refused.
    if (preview.exec() != QDialog::Accepted)
        return;
    // The outcome shows whole, in the list's order.
    showWholeList();
    const QList<AccessRow> &rows = preview.rows();
    for (int i = 0; i < AccessMaxRows; ++i)
        for (int c = 0; c < AccessColumnCount; ++c)
            m_grid->setCellText(AccessGrid::row(i), AccessGrid::column(c),
                                i < rows.size() ? rows.at(i)[c] : QString());
    focusCell(1, AccessManufacturerId);
}

int MeterAccessDialog::execListening() {
    QTimer::singleShot(0, this, &MeterAccessDialog::listen);
    return exec();
}

void MeterAccessDialog::listen() {
    ListenDialog dialog(m_ctx, gridRows(), this);
    dialog.exec();
    if (!dialog.rowsAdded())
        return;
    showWholeList();
    const QList<AccessRow> &rows = dialog.rows();
    for (int i = 0; i < AccessMaxRows && i < rows.size(); ++i)
        for (int c = 0; c < AccessColumnCount; ++c)
            if (m_grid->cellText(AccessGrid::row(i), AccessGrid::column(c)) != rows.at(i)[c])
                m_grid->setCellText(AccessGrid::row(i), AccessGrid::column(c), rows.at(i)[c]);
}

void MeterAccessDialog::exportCsv() {
    const QList<AccessRow> rows = AccessImport::listedMeters(gridRows());
    const bool anyKey = std::any_of(rows.cbegin(), rows.cend(), [](const AccessRow &row) {
        for (int k = 0; k < AccessKeyBytes; ++k)
            if (!row[AccessKey1 + k].trimmed().isEmpty())
                return true;
        return false;
    });
    // The keys are secrets: they go only when asked for, and No is the default.
    const bool withKeys = anyKey && Messages::question(this, m_ctx.lang[TextId::AccessCsvExportKeys],
                                                       Messages::DefaultAnswer::No);
    QByteArray bytes;
    if (QString error; !AccessImport::exportBytes(rows, withKeys, &bytes, &error, m_ctx.lang)) {
        Messages::error(this, m_ctx.lang[TextId::AccessCsvCannotExport].arg(error));
        return;
    }
    const QString path = chooseCsvFile(true);
    if (path.isEmpty())
        return;
    if (QString error; !writeFileAtomically(path, bytes, {.ownerOnly = true}, &error, m_ctx.lang)) {
        Messages::error(this,
                        m_ctx.lang[TextId::AccessCsvCannotWrite].arg(QDir::toNativeSeparators(path), error));
        return;
    }
    Messages::information(
        this, m_ctx.lang[TextId::AccessCsvExported].arg(rows.size()).arg(QDir::toNativeSeparators(path)));
}

bool MeterAccessDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (droppedCsvFile(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString path = droppedCsvFile(drop->mimeData());
            if (path.isEmpty())
                return false;
            drop->acceptProposedAction();
            // After the drop has ended: the preview is a modal dialog of its own.
            QMetaObject::invokeMethod(
                this, [this, path] { importCsvFile(path); }, Qt::QueuedConnection);
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
