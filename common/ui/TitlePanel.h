#pragma once

#include <QLabel>
#include <QWidget>

// P_Title: the panel across the top of a dialog with the software code and a line under it.
class TitlePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int PanelHeight = 69;

    explicit TitlePanel(QWidget *parent);

    QLabel *L_SW_Code = nullptr; // shows SoftwareCode
    QLabel *L_SW_Desc = nullptr; // the dialog's own line, set by its retranslate

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
