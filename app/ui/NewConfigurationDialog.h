#pragma once

#include "widgets/DialogFrame.h"

#include <QDialog>

class GlyphButton;
class QLabel;
class QLineEdit;
struct AppContext;

// New Configuration (described as form TFNew_Project): asks for a name, creates the folder with
// its bin sub-folder and makes it the current configuration.
class NewConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    NewConfigurationDialog(AppContext &context, QWidget *parent);

    void retranslate();
    // OK and Enter in the name: creates the configuration, or shows why not and stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    DialogFrame m_frame;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    GlyphButton *m_okButton = nullptr;
    GlyphButton *m_cancelButton = nullptr;
};
