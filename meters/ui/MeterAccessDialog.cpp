#include "meters/ui/MeterAccessDialog.h"

#include "common/ui/GlyphButton.h"
#include "common/ui/Messages.h"
#include "common/ui/TitlePanel.h"
#include "common/ui/WindowStyle.h"
#include "common/ui/GridRowsWidget.h"
#include "common/AppContext.h"
#include "meters/AccessClipboard.h"
#include "meters/AccessValidation.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/RowGlyphs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace {

const QColor LightGreen(202, 255, 202);
const QColor LightCyan(224, 250, 254);

constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 28;

// Width of each grid column; column 0 holds the row numbers.
constexpr int ColumnWidths[MeterAccessDialog::GridColumns] = {
    35, 50,  60, 80, 60, 80,                                         // N, Enable, ID, Address, Version, Type
    35, 35,  35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, // Key1 to Key16
    50, 100,                                                         // Key En, Mnemonic
};

} // namespace

MeterAccessDialog::MeterAccessDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FwMBus_Access"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);

    P_Title = new TitlePanel(this);
    P_Title->setGeometry(0, 0, ClientWidth, TitlePanel::PanelHeight);

    ASG = new ColumnGrid(GridRows, GridColumns, this);
    ASG->setObjectName(QStringLiteral("ASG"));
    ASG->setGeometry(0, TitlePanel::PanelHeight, ClientWidth,
                     ClientHeight - TitlePanel::PanelHeight - ButtonPanelHeight);
    ASG->setFixedColumnWidth(ColumnWidths[0]);
    ASG->setRowsHeight(RowHeight);
    // Two lines, so that titles such as "Manufacturer ID" wrap instead of being cut.
    ASG->setHeaderRowHeight(
        std::max(RowHeight, 2 * QFontMetrics(ASG->horizontalHeader()->font()).lineSpacing() + 6));
    ASG->setCheckBoxColumn(EnableColumn);
    ASG->setCheckBoxColumn(KeyEnableColumn);
    ASG->setColumnColour(EnableColumn, LightGreen);
    for (int c = EnableColumn + 1; c <= KeyEnableColumn; ++c)
        ASG->setColumnColour(c, LightCyan);
    connect(ASG, &ColumnGrid::copyRequested, this, &MeterAccessDialog::Copy_Cells);
    connect(ASG, &ColumnGrid::pasteRequested, this, &MeterAccessDialog::Paste_Cells);

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->setGeometry(0, ClientHeight - ButtonPanelHeight, ClientWidth, ButtonPanelHeight);
    auto button = [this](GlyphButton *&b, const char *name, const char *glyph, int left) {
        b = new GlyphButton(QLatin1String(glyph), P_Button);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, (ButtonPanelHeight - ButtonHeight) / 2, ButtonWidth, ButtonHeight);
    };
    button(Btn_OK, "Btn_OK", "ok", 16);
    button(Btn_Cancel, "Btn_Cancel", "cancel", 134);
    button(Btn_DelRow, "Btn_DelRow", "", 252);
    button(Btn_InsRow, "Btn_InsRow", "", 370);
    Btn_DelRow->setIcon(RowGlyphs::deleteRow());
    Btn_InsRow->setIcon(RowGlyphs::insertRow());
    connect(Btn_OK, &QAbstractButton::clicked, this, &MeterAccessDialog::Btn_OKClick);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QAbstractButton::clicked, this, &MeterAccessDialog::Btn_DelRowClick);
    connect(Btn_InsRow, &QAbstractButton::clicked, this, &MeterAccessDialog::Btn_InsRowClick);

    FormCreate();
}

void MeterAccessDialog::FormCreate() {
    WindowStyle::fixClientSize(this, ClientWidth, ClientHeight);
    ASG->mergeHeaderCells(FirstKeyColumn, AccessKeyBytes);
    retranslate();
}

void MeterAccessDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::AccessCaption]);
    P_Title->L_SW_Desc->setText(t[TextId::AccessTitle]);
    Btn_OK->setText(t[TextId::AccessOk]);
    Btn_Cancel->setText(t[TextId::AccessCancel]);
    Btn_DelRow->setText(t[TextId::AccessDeleteRow]);
    Btn_InsRow->setText(t[TextId::AccessInsertRow]);
    ASG->setCellText(0, 0, t[TextId::AccessColumnNumber]);
    ASG->setCellText(0, EnableColumn, t[TextId::AccessColumnEnable]);
    for (int c = EnableColumn + 1; c < FirstKeyColumn; ++c)
        ASG->setCellText(0, c, t[textIdAfter(TextId::AccessColumnManufacturerId, c - (EnableColumn + 1))]);
    ASG->setCellText(0, FirstKeyColumn, t[TextId::AccessColumnKey]);
    ASG->setCellText(0, KeyEnableColumn, t[TextId::AccessColumnKeyEnable]);
    ASG->setCellText(0, GridColumns - 1, t[TextId::AccessColumnMnemonic]);
    ASG->fitColumnsToTitles(QList<int>(std::begin(ColumnWidths), std::end(ColumnWidths)));
}

void MeterAccessDialog::FormShow() {
    for (int r = 1; r < GridRows; ++r) {
        ASG->setCellText(r, 0, QString::number(r));
        for (int c = 1; c < GridColumns; ++c)
            ASG->setCellText(r, c, QString());
    }
    ASG->setCurrentCell(1, 1);
    QList<AccessRow> rows;
    QString error;
    const bool read = readAccessList(m_ctx.paths.accessFile, &rows, &error);
    // What was read before a failure is shown; the message comes after.
    for (qsizetype i = 0; i < rows.size() && i < AccessMaxRows; ++i)
        for (int c = 0; c < AccessColumnCount; ++c)
            ASG->setCellText(int(i) + 1, c + 1, rows[i][c]);
    if (!read)
        Messages::error(this, error);
}

QList<AccessRow> MeterAccessDialog::gridRows() const {
    QList<AccessRow> rows;
    for (int r = 1; r < GridRows; ++r) {
        AccessRow row;
        for (int c = 0; c < AccessColumnCount; ++c)
            row[c] = ASG->cellText(r, c + 1);
        rows << row;
    }
    return rows;
}

bool MeterAccessDialog::Controllo_dati() {
    const QList<AccessFailure> failures = accessValidationFailures(gridRows());
    if (failures.isEmpty())
        return true;
    Messages::error(this, accessFailureMessage(m_ctx.lang, failures.first()));
    return false;
}

void MeterAccessDialog::Btn_OKClick() {
    if (!Controllo_dati())
        return;
    QString error;
    if (!saveAccessList(m_ctx.paths.accessFile, gridRows(), &error)) {
        // Nothing was written; the edits stay in the grid.
        Messages::error(this, error);
        return;
    }
    accept();
}

int MeterAccessDialog::currentDataRow() const {
    return ASG->currentRow() >= 1 ? ASG->currentRow() : 1;
}

void MeterAccessDialog::Btn_DelRowClick() {
    const int row = currentDataRow();
    if (Messages::question(this, m_ctx.lang[TextId::AccessDeleteRowQuestion] + QString::number(row)))
        deleteGridRow(row, ASG);
}

void MeterAccessDialog::Btn_InsRowClick() {
    insertGridRow(currentDataRow(), ASG);
}

void MeterAccessDialog::Copy_Cells() {
    const QList<QStringList> block = ASG->selectedBlock();
    if (!block.isEmpty())
        QGuiApplication::clipboard()->setText(AccessClipboard::tableText(block));
}

void MeterAccessDialog::Paste_Cells() {
    const auto cells = AccessClipboard::pastePlacement(QGuiApplication::clipboard()->text(),
                                                       ASG->currentRow(), ASG->currentColumn());
    for (const AccessClipboard::CellText &cell : cells)
        ASG->setCellText(cell.row, cell.column, cell.text);
}

void MeterAccessDialog::showEvent(QShowEvent *event) {
    FormShow();
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
