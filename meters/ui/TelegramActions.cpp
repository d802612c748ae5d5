#include "meters/ui/TelegramActions.h"
#include "config/ConfigLock.h"
#include "history/KeyCheckHistory.h"
#include "meters/TelegramCheck.h"

#include "texts/LanguageTable.h"
#include "widgets/Messages.h"
#include "meters/AccessList.h"
#include "meters/TelegramCells.h"
#include "meters/TelegramCheck.h"
#include "meters/ui/AccessGrid.h"
#include "meters/ui/ColumnGrid.h"
#include "meters/ui/TelegramInputDialog.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

TelegramActions::TelegramActions(ColumnGrid *grid, const LanguageTable &texts, QWidget *dialog)
    : QObject(dialog), m_grid(grid), m_viewport(grid->viewport()), m_dialog(dialog), m_texts(texts),
      m_menu(new QMenu(grid)) {
    setObjectName(QStringLiteral("TelegramActions"));
    m_menu->setObjectName(QStringLiteral("TelegramMenu"));
    m_fill = m_menu->addAction(QString());
    m_fill->setObjectName(QStringLiteral("Act_FillFromTelegram"));
    m_check = m_menu->addAction(QString());
    m_check->setObjectName(QStringLiteral("Act_CheckKeyWithTelegram"));
    retextMenu();
    connect(m_fill, &QAction::triggered, this, &TelegramActions::fillFromTelegram);
    connect(m_check, &QAction::triggered, this, &TelegramActions::checkKeyWithTelegram);

    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TelegramActions::showMenu);
    m_viewport->installEventFilter(this);
}

void TelegramActions::retextMenu() {
    m_fill->setText(m_texts[TextId::TelegramFillMenu]);
    m_check->setText(m_texts[TextId::TelegramCheckMenu]);
}

int TelegramActions::currentDataRow() const {
    const int row = m_grid->currentRow();
    return row >= AccessGrid::FirstRow && row <= AccessGrid::LastRow ? row : AccessGrid::FirstRow;
}

void TelegramActions::showMenu(const QPoint &position) {
    const int row = m_grid->rowAt(position.y());
    if (row < AccessGrid::FirstRow || row > AccessGrid::LastRow)
        return;
    // The menu works on the row under the pointer, as a click there would make it current.
    if (row != m_grid->currentRow())
        m_grid->setCurrentCell(row, std::max(m_grid->columnAt(position.x()), 1));
    retextMenu(); // the language may have changed since the menu was made
    m_menu->popup(m_grid->viewport()->mapToGlobal(position));
}

std::optional<QString>
TelegramActions::askForTelegrams(const QString &title, const QString &label,
                                 const std::function<QString(const QString &)> &refusal,
                                 const std::function<QString(const QString &)> &preview) {
    TelegramInputDialog input(title, label, refusal, m_texts, m_dialog);
    if (preview)
        input.setPreview(preview);
    if (input.exec() != QDialog::Accepted)
        return std::nullopt;
    return input.text();
}

void TelegramActions::fillFromTelegram() {
    const int row = currentDataRow();
    // The id cells of the text's first telegram, or why there are none.
    const auto idCells = [](const QString &text, QString *error) {
        const QList<TelegramLine> lines = telegramLines(text);
        return lines.isEmpty() ? std::nullopt : TelegramCells::idCellTexts(lines.first().text, error);
    };
    const auto text = askForTelegrams(
        m_texts[TextId::TelegramFillTitle],
        m_texts[TextId::TelegramFillPrompt].arg(row - AccessGrid::FirstRow + 1) + u'\n' +
            m_texts[TextId::TelegramFillTakesIds],
        [this, &idCells](const QString &pasted) {
            if (telegramLines(pasted).isEmpty())
                return m_texts[TextId::TelegramNoneGiven];
            QString error;
            return idCells(pasted, &error) ? QString() : m_texts[TextId::TelegramNotATelegram].arg(error);
        },
        // The ids it takes, the medium and what the meter measures (read with the row's key).
        [this, key = rowKey(rowCells(row))](const QString &pasted) {
            return TelegramCells::fillPreview(m_texts, pasted, key);
        });
    if (!text)
        return;
    QString error;
    const auto cells = idCells(*text, &error);
    if (!cells)
        return;
    for (int k = 0; k < cells->size(); ++k)
        m_grid->setCellText(row, AccessGrid::column(AccessManufacturerId + k), cells->at(k));
}

void TelegramActions::checkKeyWithTelegram() {
    const int row = currentDataRow();
    const int number = row - AccessGrid::FirstRow + 1;
    const auto text = askForTelegrams(m_texts[TextId::TelegramCheckTitle],
                                      m_texts[TextId::TelegramCheckPrompt].arg(number));
    if (!text)
        return;
    const AccessRow cells = rowCells(row);
    const TelegramCells::KeyCheckAnswer answer = TelegramCells::keyCheckAnswer(m_texts, cells, number, *text);
    Messages::information(m_dialog, answer.report, answer.details, m_texts[TextId::ReadingShowAll],
                          m_texts[TextId::ReadingHideAll]);
    // The history keeps what this row's meter did, as check --telegrams keeps it.
    if (const QString folder = m_historyFolder ? m_historyFolder() : QString(); !folder.isEmpty()) {
        QList<AccessRow> rows;
        for (int r = AccessGrid::FirstRow; r <= row; ++r)
            rows << rowCells(r);
        TelegramCheckResult result = checkTelegrams(rows, telegramLines(*text));
        result.rows.removeIf([number](const RowHearing &hearing) { return hearing.row != number; });
        if (QString why; !recordKeyChecks(folder, rows, result, KeyCheckRecord::How::Telegram,
                                          ConfigLock::WindowWait, &why, m_texts))
            Messages::error(m_dialog, why);
    }
}

AccessRow TelegramActions::rowCells(int row) const {
    AccessRow cells;
    for (int c = 0; c < AccessColumnCount; ++c)
        cells[c] = m_grid->cellText(row, AccessGrid::column(c));
    return cells;
}

QString TelegramActions::cellToolTip(int row, int column) const {
    if (row < AccessGrid::FirstRow || row > AccessGrid::LastRow)
        return QString();
    for (const int c : {int(AccessManufacturerId), int(AccessDeviceType)}) {
        if (column == AccessGrid::column(c))
            return TelegramCells::idCellHint(m_texts, c, m_grid->cellText(row, column));
    }
    return QString();
}

bool TelegramActions::eventFilter(QObject *watched, QEvent *event) {
    // Only the pointer is compared: the filter also sees the events of the grid's destruction.
    if (watched == m_viewport && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_grid->indexAt(help->pos());
        const QString hint = index.isValid() ? cellToolTip(index.row(), index.column()) : QString();
        if (hint.isEmpty()) // other cells keep whatever tip the grid gives them
            return QObject::eventFilter(watched, event);
        QToolTip::showText(help->globalPos(), hint, m_viewport);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
