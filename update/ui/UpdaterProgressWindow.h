#pragma once

#include "update/ui/StartProgram.h"
#include "update/UpdaterOutput.h"

#include <QDialog>
#include <QElapsedTimer>

#include <chrono>

class GlyphButton;
class LanguageTable;
class QLabel;
class QStackedWidget;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QTimer;
class TitlePanel;

// The small modal window that shows the updater at work: its output line by line as it comes
// (standard error in red), the time against the wait's limit, a bar while its output carries
// progress, and at the end the verdict with a Close button. While the updater runs the window
// cannot be closed, and says so: an update stopped halfway could leave the device without
// firmware, so it ends by itself within the limit. The verdict takes the place of that note, so
// the window keeps its size. The Update Device dialog owns it.
class UpdaterProgressWindow : public QDialog, public ProgramOutputReceiver {
    Q_OBJECT
public:
    static inline const QColor SuccessColour{0, 128, 0};
    static inline const QColor FailureColour{255, 0, 0};
    static inline const QColor ErrorLineColour{176, 0, 0};

    // `texts` is the language in use, read at each begin() and end().
    UpdaterProgressWindow(const LanguageTable &texts, QWidget *parent);

    // Empties the window and shows it, modal, for a run of `program` that may last `limit`;
    // `caption` is the window's title and the title panel's line.
    void begin(const QString &caption, const QString &program, std::chrono::milliseconds limit);
    void programOutput(const QByteArray &bytes, bool standardError) override;
    // Shows the verdict of `result` and the Close button; the window stays open until closed.
    void end(const StartProgramResult &result);

    // Test-facing: the verdict of the last run (meaningful after end()).
    [[nodiscard]] UpdaterVerdict::Kind verdictKind() const { return m_verdictKind; }

signals:
    // A line of output has been added to the window.
    void lineShown(const QString &line);
    // The verdict is shown.
    void verdictShown();
    // Report... was pressed (offered after a successful update only).
    void reportRequested();

private:
    void addLines(const QList<UpdaterOutput::Line> &lines);
    void showElapsed();

    const LanguageTable &m_texts;

    TitlePanel *m_titlePanel = nullptr;
    QLabel *m_programLabel = nullptr;
    QLabel *m_elapsedLabel = nullptr;
    QLabel *m_stepLabel = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_outputLabel = nullptr;
    QPlainTextEdit *m_output = nullptr;
    // The note during the run, then the verdict, in one place of fixed height.
    QStackedWidget *m_endArea = nullptr;
    QLabel *m_cannotStopLabel = nullptr;
    QLabel *m_verdictLabel = nullptr;
    QScrollArea *m_verdictScroll = nullptr;
    GlyphButton *m_closeButton = nullptr;
    GlyphButton *m_reportButton = nullptr;
    QTimer *m_ticker = nullptr;

    UpdaterOutput m_lines;
    QElapsedTimer m_clock;
    qint64 m_limitSeconds = 0;
    UpdaterVerdict::Kind m_verdictKind = UpdaterVerdict::Success;
};
