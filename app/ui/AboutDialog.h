#pragma once

#include <QDialog>

class GlyphButton;
class QLabel;
struct AppContext;

// About (described as form TFAbout): fixed English texts; the values are put in each time it is
// shown. Clicking the logo or the web address opens the maker's home page.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(AppContext &context, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    QLabel *m_logo = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_documentLabel = nullptr;
    QLabel *m_webLabel = nullptr;
    GlyphButton *m_okButton = nullptr;
};
