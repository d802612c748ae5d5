#pragma once

#include "config/FileStamp.h"
#include "meters/AccessHints.h"
#include "meters/ui/AccessGrid.h" // the list and where the grid shows it
#include "widgets/DialogFrame.h"

#include <QDialog>

class ColumnGrid;
class GlyphButton;
class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
struct AppContext;

// wM-Bus Access (described as form TFwMBus_Access): the grid of up to 32 meters the device accepts
// (wMBus_Access.xml). Every opening loads the file again, so Cancel and the close box discard all
// edits; OK saves only a list that passes validation. Import CSV (or a .csv file dropped on the
// grid) and Export CSV exchange the list with spreadsheets as `talvencfg-cli meters` does; Find and
// Order only change which rows show and in what order, never the list's own.
class MeterAccessDialog : public QDialog {
    Q_OBJECT
public:
    MeterAccessDialog(AppContext &context, QWidget *parent);
    ~MeterAccessDialog() override;

    void retranslate();
    // Opens the window with its Listen window over it at once (the main window's Listen...).
    int execListening();

public slots:
    // Cancel, Escape and the close box: asks first when the grid changed since the opening.
    void reject() override;

protected:
    // Opens at the size and column widths the user left (Oxlen.xml), or as large as the grid's
    // columns and rows, within the screen.
    void showEvent(QShowEvent *event) override;
    // Remembers the size and the column widths in Oxlen.xml.
    void hideEvent(QHideEvent *event) override;
    // A .csv file dropped on the grid is imported as Import CSV's.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Empties and renumbers the grid, then loads the file.
    void reloadList();
    // Shows the first failing rule in an error box; true when the list may be saved.
    [[nodiscard]] bool validateInput();
    void saveAndClose();
    // Asks once, listing the cells read as decimal where they look like hex; true to save anyway.
    [[nodiscard]] bool confirmDecimalReadings();
    // Asks once, naming the meters listed more than once; true to save anyway.
    [[nodiscard]] bool confirmDuplicates();
    // Rows holding values below the list's end would be dropped: asks to move them up (true, and the
    // grid's blank rows go to its end) or to go back (false); says why when a row without a
    // Manufacturer ID that holds values ends the list (false).
    [[nodiscard]] bool closeGapsAbove();
    // Asks once, naming the rows that hold a meter but are switched off; true to save anyway.
    [[nodiscard]] bool confirmSwitchedOffRows();
    // Marks a cell the number rules read otherwise than it looks, or refuse as hex without "0x", or an
    // id cell of a meter listed more than once (warning colour and tooltip).
    void markCell(int row, int column);
    // Finds the meters listed more than once again and marks the id cells of every row.
    void markDuplicates();
    // Makes the cell of list row `row` (1-based) and AccessColumn `cell` the current, selected one.
    void focusCell(int row, int cell);
    void onCellChanged(int row, int column);
    void onCellTyped(int row, int column, const QString &text);
    void deleteCurrentRow();
    void insertRowAtCurrent();
    // Ctrl+C: the selected cells as tab-separated lines. Ctrl+V: tab-separated lines from the current
    // cell right and down (AccessClipboard::pastePlacement), or nothing and a message when they do
    // not fit.
    void copyCells();
    void pasteCells();

    // Import CSV: the file the user picks, then importCsvFile().
    void importCsv();
    // Reads the file and shows what it brings (CsvImportDialog); with OK there, the grid takes the
    // list it leaves. A file that cannot be read is said in an error box; nothing changes.
    void importCsvFile(const QString &path);
    // Export CSV: asks whether the keys go too (when there are any), then writes the grid's list
    // to the file the user picks (AccessImport::exportBytes(), owner-only).
    void exportCsv();
    // Listen...: the Listen window on the grid's rows; the meters it adds fill the grid's free rows.
    void listen();
    // A file dialog of the program's own texts; an empty name when cancelled.
    [[nodiscard]] QString chooseCsvFile(bool forSaving);
    // Hides the rows the Find text does not match and says how many show.
    void applyFilter();
    // Shows the rows in the order Order names (AccessFinder::sortedOrder()).
    void applyOrder();
    // Every row in the list's own order, the Find text cleared: before the rows move or a
    // change reaches rows that might not show.
    void showWholeList();

    // The 32 data rows, 23 cell texts each.
    [[nodiscard]] QList<AccessRow> gridRows() const;
    // The row Delete Row and Insert Row work on: the current row, the first when there is none.
    [[nodiscard]] int currentDataRow() const;

    AppContext &m_ctx;
    DialogFrame m_frame;
    ColumnGrid *m_grid = nullptr;
    GlyphButton *m_okButton = nullptr;
    GlyphButton *m_cancelButton = nullptr;
    GlyphButton *m_deleteRowButton = nullptr;
    GlyphButton *m_insertRowButton = nullptr;
    GlyphButton *m_csvButton = nullptr;
    QMenu *m_csvMenu = nullptr;
    QAction *m_importAction = nullptr;
    QAction *m_exportAction = nullptr;
    GlyphButton *m_listenButton = nullptr;
    QLabel *m_findLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_findCount = nullptr;
    QLabel *m_orderLabel = nullptr;
    QComboBox *m_orderBox = nullptr;
    // The rows as the opening loaded them: Cancel asks only when they differ.
    QList<AccessRow> m_openedRows;
    // The access list as the grid was last filled from it: OK asks before replacing another change.
    FileStamp m_loadedStamp;
    QList<AccessHints::DuplicateMeter> m_duplicates;
    // Marking changes cells' looks, which the grid reports as changes too: those are not followed.
    bool m_marking = false;
};
