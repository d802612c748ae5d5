#pragma once

#include "widgets/DialogFrame.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class GlyphButton;
class QLabel;
class QListWidget;
class QPushButton;
struct AppContext;

// Open Configuration (described as form TFOpenConf): lists the configurations under PROJECTS
// each time it is shown and preselects the current one; OK hands back the chosen name. Copy…,
// Rename… and Delete act on the selected configuration through config/ConfigOperations; the
// current configuration is neither renamed nor deleted. The label under the list gives the
// selected one's last change.
class OpenConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    OpenConfigurationDialog(AppContext &context, QWidget *parent);

    void retranslate();
    // The name OK hands back: the item last selected or clicked. It keeps its value from one
    // showing to the next, also when the list is empty.
    QString selectedName() const { return m_selectedName; }

    // Asks for a new name (the prompt, the name suggested): nothing when the user cancels. By
    // default a QInputDialog with the table's texts; a test puts its own answer in place.
    using NameAsker = std::function<std::optional<QString>(const QString &prompt, const QString &suggested)>;
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Rebuilds the list and preselects the current configuration, else the first one.
    void loadExistingConfigurations();
    void copySelected();
    void renameSelected();
    void deleteSelected();
    void showLastChange();
    // The selected configuration when it is not the current one; else says why and gives nothing.
    std::optional<QString> changeableSelection();
    // Reloads the list and selects `name`.
    void reloadSelecting(const QString &name);
    std::optional<QString> askName(const QString &prompt, const QString &suggested);

    AppContext &m_ctx;
    DialogFrame m_frame;
    QLabel *m_listLabel = nullptr;
    QListWidget *m_list = nullptr;
    GlyphButton *m_okButton = nullptr;
    GlyphButton *m_cancelButton = nullptr;
    QLabel *m_lastChangeLabel = nullptr;
    QLabel *m_lastUpdateLabel = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_renameButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    NameAsker m_askName;
    QStringList m_configurations;
    QString m_selectedName;
};
