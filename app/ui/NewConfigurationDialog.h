#pragma once

#include <QDialog>

class GlyphButton;
class QLabel;
class QLineEdit;
class TitlePanel;
struct AppContext;

// New Configuration: asks for a name, creates the folder with its bin sub-folder and makes it
// the current configuration.
class NewConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    NewConfigurationDialog(AppContext &ctx, QWidget *parent);

    void retranslate();
    void Btn_OKClick();

    TitlePanel *P_Title = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QWidget *P_Button = nullptr;
    GlyphButton *Btn_OK = nullptr;
    GlyphButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
};
