#pragma once

#include "widgets/DialogFrame.h"

#include <QDialog>
#include <QStringList>

class GlyphButton;
class QLabel;
class QListWidget;
struct AppContext;

// Open Configuration (described as form TFOpenConf): lists the configurations under PROJECTS
// each time it is shown and preselects the current one; OK hands back the chosen name.
class OpenConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    OpenConfigurationDialog(AppContext &context, QWidget *parent);

    void retranslate();
    // The name OK hands back: the item last selected or clicked. It keeps its value from one
    // showing to the next, also when the list is empty.
    QString selectedName() const { return m_selectedName; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Rebuilds the list and preselects the current configuration, else the first one.
    void loadExistingConfigurations();

    AppContext &m_ctx;
    DialogFrame m_frame;
    QLabel *m_listLabel = nullptr;
    QListWidget *m_list = nullptr;
    GlyphButton *m_okButton = nullptr;
    GlyphButton *m_cancelButton = nullptr;
    QStringList m_configurations;
    QString m_selectedName;
};
