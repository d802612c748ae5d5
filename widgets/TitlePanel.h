#pragma once

#include <QWidget>

class QLabel;

// The panel across the top of a dialog (object name "P_Title"): the software code in large grey
// letters and the dialog's own line under it, with a thin line along the bottom edge.
class TitlePanel : public QWidget {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget *parent);

    // The dialog's own line ("L_SW_Desc"); set again whenever the language changes.
    void setDescription(const QString &text);
    QString description() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_codeLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
};
