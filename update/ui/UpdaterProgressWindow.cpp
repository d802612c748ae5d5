#include "update/ui/UpdaterProgressWindow.h"

#include "texts/LanguageTable.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogFrame.h"
#include "widgets/GlyphButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Room for about a dozen lines of output.
constexpr QSize EnglishClientSize{520, 380};
// The window keeps the latest lines only, so that a chattering program cannot fill the memory.
constexpr int KeptOutputLines = 2000;
// The label shows whole seconds, so four refreshes in each keep it from lagging or skipping
// visibly.
constexpr int TickMs = 250;
// The note and the verdict share this many lines of text; a longer verdict scrolls.
constexpr int EndAreaLines = 7;

// Hands back the widget with its own type, so creating, naming and storing it fit in one
// expression.
template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

UpdaterProgressWindow::UpdaterProgressWindow(const LanguageTable &texts, QWidget *parent)
    : QDialog(parent), m_texts(texts) {
    DialogFrame frame(this, "FUpdaterProgress", EnglishClientSize);
    m_titlePanel = frame.titlePanel();
    setWindowModality(Qt::ApplicationModal);

    QWidget *content = frame.content();
    m_programLabel = named(new QLabel(content), "L_Program");
    m_programLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_elapsedLabel = named(new QLabel(content), "L_Elapsed");
    m_stepLabel = named(new QLabel(content), "L_Step");
    m_bar = named(new QProgressBar(content), "PB_Progress");
    m_bar->setRange(0, 100);
    // A step's name is never cut: the bar gives way (a longer translation widens the window).
    m_stepLabel->setSizePolicy(QSizePolicy::Minimum, m_stepLabel->sizePolicy().verticalPolicy());
    // The bar's row keeps its room while hidden: the window does not grow when progress starts.
    for (QWidget *w : {static_cast<QWidget *>(m_stepLabel), static_cast<QWidget *>(m_bar)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // The updater's lines are its own words, under a label that says whose they are.
    m_outputLabel = named(new QLabel(content), "L_Output");
    m_output = named(new QPlainTextEdit(content), "M_Output");
    m_outputLabel->setBuddy(m_output);
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->setMaximumBlockCount(KeptOutputLines);
    m_endArea = named(new QStackedWidget(content), "SW_End");
    m_cannotStopLabel = named(new QLabel, "L_Cannot_Stop");
    m_cannotStopLabel->setWordWrap(true);
    m_cannotStopLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_verdictLabel = named(new QLabel, "L_Verdict");
    m_verdictLabel->setWordWrap(true);
    m_verdictLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_verdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *verdictScroll = m_verdictScroll = named(new QScrollArea, "SA_Verdict");
    verdictScroll->setFrameShape(QFrame::NoFrame);
    verdictScroll->setWidgetResizable(true);
    verdictScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verdictScroll->setWidget(m_verdictLabel);
    verdictScroll->viewport()->setAutoFillBackground(false);
    m_verdictLabel->setAutoFillBackground(false);
    m_endArea->addWidget(m_cannotStopLabel);
    m_endArea->addWidget(verdictScroll);
    // Neither the note nor the verdict changes the window's size: the place is as high as a few
    // lines and as wide as the window.
    m_endArea->setFixedHeight(EndAreaLines * fontMetrics().lineSpacing());
    m_endArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(WindowStyle::Metrics::ContentMargins);
    layout->setSpacing(WindowStyle::Metrics::RowSpacing);
    layout->addWidget(m_programLabel);
    layout->addWidget(m_elapsedLabel);
    auto *barRow = new QHBoxLayout;
    barRow->setSpacing(WindowStyle::Metrics::ButtonSpacing);
    barRow->addWidget(m_stepLabel);
    barRow->addWidget(m_bar, 1);
    layout->addLayout(barRow);
    layout->addWidget(m_outputLabel);
    layout->addWidget(m_output, 1);
    layout->addWidget(m_endArea);

    // Offered after a successful update: the commissioning report of what was sent.
    m_reportButton = frame.addButton(QStringLiteral("open"), "Btn_Report");
    m_reportButton->hide();
    connect(m_reportButton, &QAbstractButton::clicked, this, &UpdaterProgressWindow::reportRequested);
    m_closeButton = frame.addButton(QStringLiteral("ok"), "Btn_Close");
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::accept);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(TickMs);
    connect(m_ticker, &QTimer::timeout, this, &UpdaterProgressWindow::showElapsed);
}

void UpdaterProgressWindow::begin(const QString &caption, const QString &program,
                                  std::chrono::milliseconds limit) {
    setWindowTitle(caption);
    m_titlePanel->setDescription(caption);
    // The program's name is enough: its folder tells the user nothing.
    m_programLabel->setText(m_texts[TextId::ProgressRunning].arg(QFileInfo(program).fileName()));
    m_closeButton->setText(m_texts[TextId::ProgressClose]);
    m_reportButton->setText(m_texts[TextId::MainReport]);
    m_reportButton->setAccessibleName(AccessibleNames::fromLabelText(m_texts[TextId::MainReport]));
    m_reportButton->hide();
    m_outputLabel->setText(m_texts[TextId::ProgressOutputOfUpdater]);
    m_output->setAccessibleName(AccessibleNames::fromLabelText(m_outputLabel->text()));
    m_lines = UpdaterOutput();
    m_output->clear();
    m_stepLabel->hide();
    m_bar->hide();
    m_bar->setValue(0);
    m_verdictLabel->clear();
    m_limitSeconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    m_cannotStopLabel->setText(m_texts[TextId::ProgressCannotStop].arg(m_limitSeconds));
    m_endArea->setCurrentWidget(m_cannotStopLabel);
    m_closeButton->setEnabled(false);
    m_clock.start();
    showElapsed();
    m_ticker->start();
    show();
    raise();
}

void UpdaterProgressWindow::showElapsed() {
    // Integer division counts completed seconds: 2750 ms shows as 2.
    m_elapsedLabel->setText(m_texts[TextId::ProgressElapsed].arg(m_clock.elapsed() / 1000).arg(m_limitSeconds));
}

void UpdaterProgressWindow::programOutput(const QByteArray &bytes, bool standardError) {
    addLines(
        m_lines.add(bytes, standardError ? UpdaterOutput::StandardError : UpdaterOutput::StandardOutput));
}

void UpdaterProgressWindow::addLines(const QList<UpdaterOutput::Line> &lines) {
    for (const UpdaterOutput::Line &line : lines) {
        if (line.progress) {
            m_stepLabel->setText(progressStepText(m_texts, line.progress->step));
            m_stepLabel->show();
            m_bar->setValue(line.progress->percent);
            m_bar->show();
            continue;
        }
        QTextCharFormat format;
        format.setForeground(line.channel == UpdaterOutput::StandardError ? QBrush(ErrorLineColour)
                                                                          : palette().brush(QPalette::Text));
        QScrollBar *scroll = m_output->verticalScrollBar();
        const bool atEnd = scroll->value() == scroll->maximum();
        QTextCursor cursor(m_output->document());
        cursor.movePosition(QTextCursor::End);
        if (!m_output->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(line.text, format);
        // Follows the output unless the user has scrolled back to read.
        if (atEnd)
            scroll->setValue(scroll->maximum());
        emit lineShown(line.text);
    }
}

void UpdaterProgressWindow::end(const StartProgramResult &result) {
    addLines(m_lines.finish());
    m_ticker->stop();
    showElapsed();
    const UpdaterVerdict verdict =
        updaterVerdict(m_texts, result.finished, result.exitCode, m_limitSeconds, m_lines.lastLines(),
                       result.logFile, result.logProblem);
    m_verdictKind = verdict.kind;
    QPalette pal = m_verdictLabel->palette();
    pal.setColor(QPalette::WindowText,
                 verdict.kind == UpdaterVerdict::Success ? SuccessColour : FailureColour);
    m_verdictLabel->setPalette(pal);
    m_verdictLabel->setText(verdict.text);
    // The verdict's place takes the focus to scroll a long one: a screen reader says the verdict.
    m_verdictScroll->setAccessibleName(verdict.text);
    m_endArea->setCurrentIndex(1);
    m_reportButton->setVisible(verdict.kind == UpdaterVerdict::Success);
    m_closeButton->setEnabled(true);
    m_closeButton->setFocus();
    emit verdictShown();
}
