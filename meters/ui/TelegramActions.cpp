#include "meters/ui/TelegramActions.h"

#include "common/ui/Messages.h"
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

TelegramActions::TelegramActions(ColumnGrid *grid, QWidget *dialog)
    : QObject(dialog), m_grid(grid), m_viewport(grid->viewport()), m_dialog(dialog), m_menu(new QMenu(grid)) {
    setObjectName(QStringLiteral("TelegramActions"));
    m_menu->setObjectName(QStringLiteral("TelegramMenu"));
    QAction *fill = m_menu->addAction(QStringLiteral("Fill from telegram…"));
    fill->setObjectName(QStringLiteral("Act_FillFromTelegram"));
    QAction *check = m_menu->addAction(QStringLiteral("Check key with telegram…"));
    check->setObjectName(QStringLiteral("Act_CheckKeyWithTelegram"));
    connect(fill, &QAction::triggered, this, &TelegramActions::fillFromTelegram);
    connect(check, &QAction::triggered, this, &TelegramActions::checkKeyWithTelegram);

    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TelegramActions::showMenu);
    m_viewport->installEventFilter(this);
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
    m_menu->popup(m_grid->viewport()->mapToGlobal(position));
}

std::optional<QString> TelegramActions::askForTelegrams(const QString &title, const QString &label,
                                                        const std::function<QString(const QString &)> &refusal) {
    TelegramInputDialog input(title, label, refusal, m_dialog);
    if (input.exec() != QDialog::Accepted)
        return std::nullopt;
    return input.text();
}

void TelegramActions::fillFromTelegram() {
    const int row = currentDataRow();
    // The id cells of the text's first telegram, or why there are none.
    const auto idCells = [](const QString &text, QString *error) {
        const QList<TelegramLine> lines = telegramLines(text);
        *error = QStringLiteral("no telegram was given");
        return lines.isEmpty() ? std::nullopt : TelegramCells::idCellTexts(lines.first().text, error);
    };
    const auto text = askForTelegrams(
        QStringLiteral("Fill from telegram"),
        QStringLiteral("Paste a telegram of the meter of row %1 as hex, from the length byte on.\n"
                       "Its Manufacturer ID, Address, Version and Device Type take the sender's ids.")
            .arg(row - AccessGrid::FirstRow + 1),
        [&idCells](const QString &pasted) {
            QString error;
            return idCells(pasted, &error) ? QString() : QStringLiteral("This is not a telegram: %1.").arg(error);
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
    const auto text = askForTelegrams(
        QStringLiteral("Check key with telegram"),
        QStringLiteral("Paste one or more telegrams as hex, one per line, to check the ids and the key of "
                       "row %1.")
            .arg(number));
    if (!text)
        return;
    AccessRow cells;
    for (int c = 0; c < AccessColumnCount; ++c)
        cells[c] = m_grid->cellText(row, AccessGrid::column(c));
    Messages::information(m_dialog, TelegramCells::keyCheckReport(cells, number, *text));
}

QString TelegramActions::cellToolTip(int row, int column) const {
    if (row < AccessGrid::FirstRow || row > AccessGrid::LastRow)
        return QString();
    for (const int c : {int(AccessManufacturerId), int(AccessDeviceType)}) {
        if (column == AccessGrid::column(c))
            return TelegramCells::idCellHint(c, m_grid->cellText(row, column));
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
