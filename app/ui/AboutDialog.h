#pragma once

#include <QDialog>

class QLabel;
class GlyphButton;
struct AppContext;

// The About window: fixed English texts; the values are put in each time it is shown.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(AppContext &ctx, QWidget *parent);

    QLabel *Image_Logo = nullptr;
    QLabel *L_Software = nullptr;
    QLabel *L_Desc = nullptr;
    QLabel *L_Code_Caption = nullptr;
    QLabel *L_Code = nullptr;
    QLabel *L_Version_Caption = nullptr;
    QLabel *L_Version = nullptr;
    QLabel *L_Doc_Caption = nullptr;
    QLabel *L_Doc = nullptr;
    QLabel *L_Web = nullptr;
    GlyphButton *Btn_OK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
};
