#pragma once

#include "meters/AccessList.h"

#include <QDialog>

class ColumnGrid;
class GlyphButton;
class TitlePanel;
struct AppContext;

// wM-Bus Access: the grid of up to 32 meters the device accepts (wMBus_Access.xml). Every opening
// loads the file again, so Cancel and the close box discard all edits.
class MeterAccessDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 1100;
    static constexpr int ClientHeight = 337;
    static constexpr int ButtonPanelHeight = 40;
    static constexpr int GridRows = 1 + AccessMaxRows;        // the title row and 32 meters
    static constexpr int GridColumns = 1 + AccessColumnCount; // the row number and 23 values
    static constexpr int RowHeight = 22;
    static constexpr int FirstKeyColumn = 1 + AccessKey1;
    static constexpr int EnableColumn = 1 + AccessEnable;
    static constexpr int KeyEnableColumn = 1 + AccessKeyEnable;

    MeterAccessDialog(AppContext &ctx, QWidget *parent);

    void retranslate();
    // Empties and renumbers the grid, then loads the file.
    void FormShow();
    // Shows the first failing rule in an error box; true when the list may be saved.
    bool Controllo_dati();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    // Ctrl+C: the selected cells as tab-separated lines. Ctrl+V: tab-separated lines from the current
    // cell right and down, or a whole key text into Key1 to Key16.
    void Copy_Cells();
    void Paste_Cells();

    // The 32 data rows, 23 cell texts each.
    QList<AccessRow> gridRows() const;
    // The row Delete Row and Insert Row work on: the current row, row 1 when there is none.
    int currentDataRow() const;

    TitlePanel *P_Title = nullptr;
    ColumnGrid *ASG = nullptr;
    QWidget *P_Button = nullptr;
    GlyphButton *Btn_OK = nullptr;
    GlyphButton *Btn_Cancel = nullptr;
    GlyphButton *Btn_DelRow = nullptr;
    GlyphButton *Btn_InsRow = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();

    AppContext &m_ctx;
};
