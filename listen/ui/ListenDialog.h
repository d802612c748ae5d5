#pragma once

#include "listen/ListenSession.h"
#include "meters/AccessList.h"
#include "widgets/DialogFrame.h"

#include <QDialog>
#include <QThread>

class GlyphButton;
class ListenWorker;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTimer;
struct AppContext;

// Listen (form FListen): a USB wM-Bus receiver heard against the access list of wM-Bus Access.
// Receiver type, port (the system's list, or a typed path) and radio mode, Start and Stop; the list's
// rows as heard or not, and the meters heard that the list does not hold, with "Add to list"; the
// running counts; Save capture. The listening runs in a thread of its own (ListenWorker); the views
// follow the session on a timer, a tick at a time.
class ListenDialog : public QDialog {
    Q_OBJECT
public:
    // `rows`: the grid's rows as wM-Bus Access holds them; "Add to list" fills them.
    ListenDialog(AppContext &context, const QList<AccessRow> &rows, QWidget *parent);
    ~ListenDialog() override;

    void retranslate();
    // The rows with the meters added; rowsAdded() says whether there are any.
    [[nodiscard]] const QList<AccessRow> &rows() const { return m_rows; }
    [[nodiscard]] bool rowsAdded() const { return m_added; }
    [[nodiscard]] bool isListening() const { return m_listening; }
    // The session's summary, for a journal of listening sessions.
    [[nodiscard]] ListenSummary summary() const { return m_session.summary(); }
    // The views from the session now (the timer does it while listening).
    void refresh();

public slots:
    void start();
    void stop();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onOpened(bool ok, const QString &error);
    void onEnded(const QString &reason);
    void addToList();
    void saveCapture();
    void fillPorts();
    void setStatus(const QString &text);
    void updateButtons();
    // Ends the thread, waiting for its current step.
    void shutDown();

    AppContext &m_ctx;
    DialogFrame m_frame;
    QList<AccessRow> m_rows;
    QString m_configuredMode;
    QString m_port; // of the session started last, for the history
    bool m_added = false;
    bool m_listening = false;
    ListenSession m_session;
    QThread m_thread;
    ListenWorker *m_worker = nullptr;
    QTimer *m_refreshTimer = nullptr;
    qsizetype m_shape = -1; // what the columns were last fitted to

    QLabel *m_receiverLabel = nullptr;
    QComboBox *m_receiverBox = nullptr;
    QLabel *m_portLabel = nullptr;
    QComboBox *m_portBox = nullptr;
    QLabel *m_modeLabel = nullptr;
    QComboBox *m_modeBox = nullptr;
    GlyphButton *m_startButton = nullptr;
    GlyphButton *m_stopButton = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_listTable = nullptr;
    QTableWidget *m_strangerTable = nullptr;
    GlyphButton *m_addButton = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_status = nullptr;
    GlyphButton *m_saveButton = nullptr;
    GlyphButton *m_closeButton = nullptr;
};
