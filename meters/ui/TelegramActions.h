#pragma once

#include "meters/AccessList.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ColumnGrid;
class LanguageTable;
class QAction;
class QMenu;
class QPoint;
class QWidget;

// The wM-Bus Access grid's help with captured telegrams: a context menu on a row with "Fill from
// telegram..." (the row takes the sender's ids) and "Check key with telegram..." (says in plain
// words whether the row names that meter and whether its key opens it), and hints on the
// Manufacturer ID and Device Type cells (the three letters, the medium), in the language of the
// table given, read again each time. Keys are only read from the grid, never shown or passed on.
class TelegramActions : public QObject {
    Q_OBJECT
public:
    TelegramActions(ColumnGrid *grid, const LanguageTable &texts, QWidget *dialog);

    // The configuration folder whose history keeps each key check (the key as its fingerprint
    // only), asked at each check: the current configuration changes while the dialog lives.
    void setHistoryFolder(std::function<QString()> folder) { m_historyFolder = std::move(folder); }

    // For tests: the hint a data cell shows (grid coordinates), empty for none.
    [[nodiscard]] QString cellToolTip(int row, int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMenu(const QPoint &position);
    // The menu's items in the table's current language.
    void retextMenu();
    void fillFromTelegram();
    void checkKeyWithTelegram();
    // Asks for pasted telegrams; nothing when the user cancels. A text `refusal` gives a reason for
    // stays in the box with that reason.
    [[nodiscard]] std::optional<QString>
    askForTelegrams(const QString &title, const QString &label,
                    const std::function<QString(const QString &)> &refusal = {},
                    const std::function<QString(const QString &)> &preview = {});
    // The row's cells as the list has them.
    [[nodiscard]] AccessRow rowCells(int row) const;
    // The grid row the actions work on: the current one, the first data row when there is none.
    [[nodiscard]] int currentDataRow() const;

    ColumnGrid *m_grid;
    QWidget *m_viewport; // the grid's, whose tooltip events this filters
    QWidget *m_dialog;
    const LanguageTable &m_texts;
    std::function<QString()> m_historyFolder;
    QMenu *m_menu;
    QAction *m_fill;
    QAction *m_check;
};
