#pragma once

#include "report/ReportWriter.h"

#include <QDialog>

struct AppContext;
class GlyphButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The commissioning report of the current configuration ("FReport"): the installer's and the
// customer's names and free notes typed in, then saved as PDF, HTML, CSV or JSON, or printed. The
// report itself is made by the core (buildReport(), writeReport()), as talvencfg-cli report does.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(AppContext &ctx, QWidget *parent);
    void retranslate();

    // Builds the report from the configuration as it is now and writes it as `path`; false with the
    // reason shown in an error box. Test-facing as well as the Save buttons' road.
    bool saveAs(ReportFormat format, const QString &path);
    [[nodiscard]] ReportInput input() const;

private:
    void chooseAndSave(ReportFormat format);
    void print();

    AppContext &m_ctx;
    QLabel *m_installerLabel = nullptr;
    QLineEdit *m_installer = nullptr;
    QLabel *m_customerLabel = nullptr;
    QLineEdit *m_customer = nullptr;
    QLabel *m_notesLabel = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_saveButtons[4] = {};
    QPushButton *m_printButton = nullptr;
    GlyphButton *m_closeButton = nullptr;
    class TitlePanel *m_titlePanel = nullptr;
};
