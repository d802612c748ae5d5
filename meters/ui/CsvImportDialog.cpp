#include "meters/ui/CsvImportDialog.h"

#include "texts/LanguageTable.h"
#include "widgets/AccessibleNames.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr QSize StartSize{760, 520};
const QColor RefusalColour(192, 0, 0);

// The cells the preview shows of a meter, by AccessColumn; the key shows only as Key En.
constexpr int ShownCells[] = {AccessEnable,     AccessManufacturerId, AccessAddress, AccessVersion,
                              AccessDeviceType, AccessKeyEnable,      AccessMnemonic};

TextId cellTitle(int cell) {
    switch (cell) {
    case AccessEnable:
        return TextId::AccessColumnEnable;
    case AccessKeyEnable:
        return TextId::AccessColumnKeyEnable;
    case AccessMnemonic:
        return TextId::AccessColumnMnemonic;
    default:
        return textIdAfter(TextId::AccessColumnManufacturerId, cell - AccessManufacturerId);
    }
}

} // namespace

CsvImportDialog::CsvImportDialog(const LanguageTable &texts, const QString &fileName, const QByteArray &bytes,
                                 const QList<AccessRow> &listed, QWidget *parent)
    : QDialog(parent), m_texts(texts), m_bytes(bytes), m_listed(listed) {
    setObjectName(QStringLiteral("FCsvImport"));
    setWindowTitle(texts[TextId::CsvPreviewCaption]);
    auto *file = new QLabel(texts[TextId::CsvPreviewFile].arg(QDir::toNativeSeparators(fileName)), this);
    file->setObjectName(QStringLiteral("L_CsvFile"));
    file->setWordWrap(true);
    file->setTextFormat(Qt::PlainText);

    m_append = new QRadioButton(texts[TextId::CsvPreviewAppend], this);
    m_append->setObjectName(QStringLiteral("RB_CsvAppend"));
    m_append->setAccessibleName(AccessibleNames::fromLabelText(m_append->text()));
    m_replace = new QRadioButton(texts[TextId::CsvPreviewReplace], this);
    m_replace->setObjectName(QStringLiteral("RB_CsvReplace"));
    m_replace->setAccessibleName(AccessibleNames::fromLabelText(m_replace->text()));
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_append);
    modes->addButton(m_replace);
    // Adding is the way that loses nothing; an empty list makes both the same.
    m_append->setChecked(true);

    m_meters = new QTableWidget(0, 1 + int(std::size(ShownCells)), this);
    m_meters->setObjectName(QStringLiteral("TW_CsvMeters"));
    m_meters->setAccessibleName(texts[TextId::CsvPreviewMeters]);
    QStringList titles{texts[TextId::CsvPreviewLine]};
    for (const int cell : ShownCells)
        titles << texts[cellTitle(cell)].simplified();
    m_meters->setHorizontalHeaderLabels(titles);
    m_meters->verticalHeader()->hide();
    m_meters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_meters->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_meters->setWordWrap(false);
    m_meters->horizontalHeader()->setStretchLastSection(true);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("L_CsvSummary"));
    m_summary->setWordWrap(true);
    m_problems = new QListWidget(this);
    m_problems->setObjectName(QStringLiteral("LW_CsvProblems"));
    m_problems->setAccessibleName(texts[TextId::CsvPreviewProblems]);
    m_problems->setWordWrap(true);
    QPalette pal = m_problems->palette();
    pal.setColor(QPalette::Text, RefusalColour);
    m_problems->setPalette(pal);
    auto *note = new QLabel(texts[TextId::CsvPreviewUnchanged], this);
    note->setObjectName(QStringLiteral("L_CsvNote"));
    note->setWordWrap(true);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("BB_CsvImport"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(texts[TextId::MessageOk]);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Btn_CsvOk"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(texts[TextId::MessageCancel]);
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Btn_CsvCancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_append, &QAbstractButton::toggled, this, &CsvImportDialog::updatePreview);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(m_append);
    layout->addWidget(m_replace);
    layout->addWidget(m_meters, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_problems, 1);
    layout->addWidget(note);
    layout->addWidget(m_buttons);
    resize(StartSize);
    updatePreview();
}

AccessImport::Mode CsvImportDialog::mode() const {
    return m_replace->isChecked() ? AccessImport::Mode::Replace : AccessImport::Mode::Append;
}

void CsvImportDialog::updatePreview() {
    m_preview = AccessImport::preview(m_bytes, m_listed, mode(), m_texts);
    m_meters->setRowCount(int(m_preview.meters.size()));
    for (int r = 0; r < int(m_preview.meters.size()); ++r) {
        const AccessCsv::Meter &meter = m_preview.meters.at(r);
        m_meters->setItem(r, 0, new QTableWidgetItem(QString::number(meter.line)));
        for (int i = 0; i < int(std::size(ShownCells)); ++i)
            m_meters->setItem(r, i + 1, new QTableWidgetItem(meter.row[ShownCells[i]]));
    }
    m_meters->resizeColumnsToContents();
    m_problems->clear();
    m_problems->addItems(m_preview.problems);
    m_problems->setVisible(!m_preview.accepted());
    m_summary->setText(
        m_preview.accepted()
            ? m_texts[TextId::CsvPreviewSummary].arg(m_preview.meters.size()).arg(m_preview.rows.size())
            : m_texts[TextId::CsvPreviewRefused]);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_preview.accepted());
}
