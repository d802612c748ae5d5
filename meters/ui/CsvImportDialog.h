#pragma once

#include "meters/AccessImport.h"

#include <QByteArray>
#include <QDialog>
#include <QList>

class LanguageTable;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTableWidget;

// Import Meters: what a CSV file brings into wM-Bus Access before anything changes. The meters the
// file holds, whether they are added to the list or replace it, and every refused line with its
// reason (AccessImport::preview(), the road of `talvencfg-cli meters import` too). OK only when
// nothing is refused; the grid takes rows() then.
class CsvImportDialog : public QDialog {
    Q_OBJECT
public:
    // `listed`: the meters the grid holds now (AccessImport::listedMeters()).
    CsvImportDialog(const LanguageTable &texts, const QString &fileName, const QByteArray &bytes,
                    const QList<AccessRow> &listed, QWidget *parent);

    [[nodiscard]] AccessImport::Mode mode() const;
    // The list after the import: empty while the file is refused.
    [[nodiscard]] const QList<AccessRow> &rows() const { return m_preview.rows; }

private:
    // Reads the file again for the mode chosen and shows the outcome.
    void updatePreview();

    const LanguageTable &m_texts;
    QByteArray m_bytes;
    QList<AccessRow> m_listed;
    AccessImport::Preview m_preview;
    QRadioButton *m_append = nullptr;
    QRadioButton *m_replace = nullptr;
    QTableWidget *m_meters = nullptr;
    QLabel *m_summary = nullptr;
    QListWidget *m_problems = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
