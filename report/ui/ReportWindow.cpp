/*
 * Shows the form for the installer's entries and turns a click into a saved or printed report. The
 * constructor builds the widgets once, and retranslate() gives them their texts, at the end of
 * construction and whenever it is called again. A Save button goes through chooseAndSave() for the
 * path and then saveAs(), which builds a new model, writes it and tells the user the outcome.
 * Printing builds its model the same way but sends the HTML to the printer. No model is kept
 * between clicks, so each report reflects the files and entries of that moment.
 */
#include "report/ui/ReportWindow.h"

#include "session/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogFrame.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/TitlePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#if defined(TALVEN_PRINT_SUPPORT)
#include "report/ReportHtml.h"
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#endif

namespace {

constexpr QSize EnglishClientSize{480, 300};
// The four tables here and m_saveButtons share one index: 2 is CSV in each of them. A new format
// needs an entry at the same place in all, and the loops' count of 4 raised.
constexpr ReportFormat Formats[] = {ReportFormat::Pdf, ReportFormat::Html, ReportFormat::Csv,
                                    ReportFormat::Json};
constexpr const char *SaveNames[] = {"Btn_Save_PDF", "Btn_Save_HTML", "Btn_Save_CSV", "Btn_Save_JSON"};
constexpr TextId SaveTexts[] = {TextId::ReportSavePdf, TextId::ReportSaveHtml, TextId::ReportSaveCsv,
                                TextId::ReportSaveJson};
constexpr TextId FilterTexts[] = {TextId::ReportFilterPdf, TextId::ReportFilterHtml, TextId::ReportFilterCsv,
                                  TextId::ReportFilterJson};

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

ReportWindow::ReportWindow(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    DialogFrame frame(this, "FReport", EnglishClientSize);
    m_titlePanel = frame.titlePanel();
    QWidget *content = frame.content();
    auto *grid = new QGridLayout;
    m_installerLabel = named(new QLabel(content), "L_Installer");
    m_installer = named(new QLineEdit(content), "E_Installer");
    m_customerLabel = named(new QLabel(content), "L_Customer");
    m_customer = named(new QLineEdit(content), "E_Customer");
    m_notesLabel = named(new QLabel(content), "L_Notes");
    m_notes = named(new QPlainTextEdit(content), "M_Notes");
    // With a buddy set, the "&" shortcut in a label's text moves the focus to the field beside it.
    m_installerLabel->setBuddy(m_installer);
    m_customerLabel->setBuddy(m_customer);
    m_notesLabel->setBuddy(m_notes);
    grid->addWidget(m_installerLabel, 0, 0);
    grid->addWidget(m_installer, 0, 1);
    grid->addWidget(m_customerLabel, 1, 0);
    grid->addWidget(m_customer, 1, 1);
    grid->addWidget(m_notesLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_notes, 2, 1);
    auto *saves = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_saveButtons[i] = named(new QPushButton(content), SaveNames[i]);
        // A copy for each pass, captured by value: every button keeps its own format after the
        // loop has ended.
        const ReportFormat format = Formats[i];
        connect(m_saveButtons[i], &QPushButton::clicked, this, [this, format] { chooseAndSave(format); });
        saves->addWidget(m_saveButtons[i]);
    }
    m_printButton = named(new QPushButton(content), "Btn_Print");
    connect(m_printButton, &QPushButton::clicked, this, &ReportWindow::print);
#if !defined(TALVEN_PRINT_SUPPORT)
    // The button exists in either build and is only hidden here, so retranslate() can use it
    // without a check.
    m_printButton->hide();
#endif
    saves->addWidget(m_printButton);
    saves->addStretch();
    auto *layout = new QVBoxLayout(content);
    layout->addLayout(grid);
    layout->addLayout(saves);
    m_closeButton = frame.addButton(QStringLiteral("close"), "Btn_Close");
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::accept);
    frame.setDefaultButton(m_closeButton);
    // Must stay last: it writes to every widget made above, and until then they have no texts.
    retranslate();
}

// Changes only titles, labels, buttons and accessible names, so what the user has typed survives a
// change of language.
void ReportWindow::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::ReportTitle]);
    m_titlePanel->setDescription(t[TextId::ReportWindowDescription] + QStringLiteral(" ") +
                                 m_ctx.paths.projectName());
    m_installerLabel->setText(t[TextId::ReportInstallerLabel]);
    m_customerLabel->setText(t[TextId::ReportCustomerLabel]);
    m_notesLabel->setText(t[TextId::ReportNotesLabel]);
    // The accessible names are taken from the labels' current texts, so the labels must be set
    // first.
    m_installer->setAccessibleName(AccessibleNames::fromLabelText(m_installerLabel->text()));
    m_customer->setAccessibleName(AccessibleNames::fromLabelText(m_customerLabel->text()));
    m_notes->setAccessibleName(AccessibleNames::fromLabelText(m_notesLabel->text()));
    for (int i = 0; i < 4; ++i) {
        m_saveButtons[i]->setText(t[SaveTexts[i]]);
        m_saveButtons[i]->setAccessibleName(AccessibleNames::fromLabelText(t[SaveTexts[i]]));
    }
    m_printButton->setText(t[TextId::ReportPrint]);
    m_printButton->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::ReportPrint]));
    m_closeButton->setText(t[TextId::ReportClose]);
    m_closeButton->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::ReportClose]));
}

ReportInput ReportWindow::input() const {
    // The date is left unset, and buildReport() then puts in the current time.
    return {m_installer->text(), m_customer->text(), m_notes->toPlainText(), {}};
}

bool ReportWindow::saveAs(ReportFormat format, const QString &path) {
    ReportModel model;
    QString error;
    // Works on the entries as they stand now. When the build fails nothing has been written yet.
    if (!buildReport(m_ctx.paths, input(), &model, &error, m_ctx.lang)) {
        Messages::error(this, m_ctx.lang[TextId::ReportBuildFailed].arg(error));
        return false;
    }
    if (!writeReport(model, format, path, m_ctx.lang, &error)) {
        // Shown as it comes, because writeReport() already words its failures as full messages;
        // the build's error above is set into one first.
        Messages::error(this, error);
        return false;
    }
    Messages::information(this, m_ctx.lang[TextId::ReportSavedAs].arg(QDir::toNativeSeparators(path)));
    return true;
}

void ReportWindow::chooseAndSave(ReportFormat format) {
    // Gives the format's place in the shared tables, such as 1 for HTML. The format must be in
    // Formats, or the index would lie past their end.
    const int i = int(std::find(std::begin(Formats), std::end(Formats), format) - std::begin(Formats));
    // Suggests the project's name in the documents folder, so a project "House" saved as CSV is
    // offered as "House.csv".
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(m_ctx.paths.projectName() + u'.' + reportFormatName(format));
    QString path =
        QFileDialog::getSaveFileName(this, m_ctx.lang[SaveTexts[i]], suggested, m_ctx.lang[FilterTexts[i]]);
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    // "House" becomes "House.pdf" for PDF, while "House.v2" already counts as having an extension
    // and stays. The format follows the button pressed, not the name.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + reportFormatName(format);
    (void)saveAs(format, path);
}

// Does nothing when built without print support. Otherwise the model is built before the printer
// dialog opens, so unreadable settings are reported first.
void ReportWindow::print() {
#if defined(TALVEN_PRINT_SUPPORT)
    ReportModel model;
    QString error;
    if (!buildReport(m_ctx.paths, input(), &model, &error, m_ctx.lang)) {
        Messages::error(this, m_ctx.lang[TextId::ReportBuildFailed].arg(error));
        return;
    }
    QPrinter printer;
    // Set before the dialog is made, so that it opens with the paper size usual for the system's
    // region.
    printer.setPageSize(QPageSize(reportUsesLetter() ? QPageSize::Letter : QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Qt lays out and prints this document directly, so the logo, header and footer drawn for the
    // PDF do not appear here.
    QTextDocument document;
    document.setHtml(reportHtml(model, m_ctx.lang));
    document.print(&printer);
#endif
}
