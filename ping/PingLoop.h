#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class EchoClient;
class LanguageTable;

enum class PingOutcome {
    Found,    // the last echo was answered (two answers, or the time ran out after an answer)
    NotFound, // the last echo got no reply
    Failed,   // no echo could be sent; the reason goes with it
    NotAllowed, // the system lets this program send no echo (EchoClient::notAllowed); reason too
};

// The connection test of the Update Device dialog: one echo after another to the device, a short
// pause after each report, done after two answers or when 10 s have passed since the start. The
// outcome follows the latest report. It never blocks: the echo client reports asynchronously and
// the pauses are timers, so the window keeps repainting throughout.
class PingLoop : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    static constexpr int AnswersNeeded = 2;
    static constexpr int TotalMs = 10000;
    static constexpr int PauseMs = 10;
    // In case a client never reports: its echo counts as unanswered after this long.
    static constexpr int ReportGuardMs = 1000;

    // `client` is not owned. Without a clock a monotonic timer is used.
    explicit PingLoop(EchoClient *client, Clock clock = {}, QObject *parent = nullptr);

    // Starts a new test against `host` (any running one is dropped without a result).
    void start(const QString &host);
    // Stops a running test; no result follows.
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_running; }

    [[nodiscard]] int answers() const { return m_answers; }
    [[nodiscard]] int echoesSent() const { return m_echoes; }

signals:
    void finished(PingOutcome outcome, const QString &reason);

private:
    void sendEcho();
    void onReplied(int bytesReceived);
    void decide();
    void finish(PingOutcome outcome, const QString &reason = {});

    EchoClient *m_client;
    Clock m_clock;
    QString m_host;
    QTimer m_pause;
    QTimer m_guard;
    qint64 m_start = 0;
    int m_ping = 0; // the latest echo: 0 none yet, 1 answered, 2 no reply
    int m_answers = 0;
    int m_echoes = 0;
    bool m_running = false;
    bool m_awaiting = false;
};

// What the user is told when the system lets the program send no echo: that the computer, not the
// address, is the reason, how to allow it, and the update without a ping.
[[nodiscard]] QString pingNotAllowedText(const LanguageTable &texts);
