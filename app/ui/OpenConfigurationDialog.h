#pragma once

#include <QDialog>
#include <QStringList>

class GlyphButton;
class QLabel;
class QListWidget;
class TitlePanel;
struct AppContext;

// Open Configuration: lists the configurations under PROJECTS; OK hands back Name_Conf.
class OpenConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    OpenConfigurationDialog(AppContext &ctx, QWidget *parent);

    void retranslate();
    // Rebuilds SL and the list, and preselects the current configuration (see showEvent).
    void existingConfigurations();
    int findConfiguration(const QString &snc) const;

    TitlePanel *P_Title = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    GlyphButton *Btn_OK = nullptr;
    GlyphButton *Btn_Cancel = nullptr;

    QStringList SL;
    // The name OK hands back; it keeps its value from one showing to the next.
    QString Name_Conf;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
};
