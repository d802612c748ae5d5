#pragma once

#include "listen/Listener.h"

#include <QObject>

#include <atomic>

// Runs the Listener off the window's thread: started with run() in its own thread, it reads in
// steps of at most StepMs until stop() is called, the input ends or the receiver goes away. What
// is heard goes into the session (which locks); the window reads the session on its own timer, so
// a flood of telegrams costs the window one refresh a tick, not one a telegram.
class ListenWorker : public QObject {
    Q_OBJECT
public:
    static constexpr int StepMs = 50;

    ListenWorker(ListenSession *session, const LanguageTable &texts) : m_session(session), m_texts(texts) {}
    // Thread-safe: the loop ends after its current step.
    void stop() { m_stop.store(true); }

public slots:
    void run(const ListenOptions &options);

signals:
    // The receiver is open and set (ok), or why not.
    void opened(bool ok, const QString &error);
    // Listening ended: empty when stopped or the input ended, else why (the receiver went away).
    void ended(const QString &reason);

private:
    ListenSession *m_session;
    const LanguageTable &m_texts;
    std::atomic<bool> m_stop{false};
};
