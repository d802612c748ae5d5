#pragma once

#include "listen/ListenSession.h"
#include "listen/ReceiverLink.h"
#include "listen/ReceiverProtocol.h"
#include "texts/LanguageTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct ListenOptions {
    ReceiverType receiver = ReceiverType::Im871a;
    QString port;                   // a stick's port; the text receiver's file, or "-" for standard input
    QString program;                // the text receiver's child program, when not empty (instead of port)
    QStringList arguments;          // its arguments, as a list
    RadioMode mode = RadioMode::T1; // the sticks' radio mode
};

// The one road of listening, for the command line and the Listen window: opens the receiver,
// pings it, sets its radio mode, then reads in steps, each telegram held against the session's list.
// Used from one thread (a window runs it off its own).
class Listener {
public:
    // How long a stick has to answer its ping, all types tried together.
    static constexpr int PingWaitMs = 2000;

    Listener(ListenSession *session, const LanguageTable &texts);
    // Opens, pings and sets the mode; false with a message for the user (the port's trouble, no
    // answer naming the types tried, the mode refused).
    [[nodiscard]] bool start(const ListenOptions &options, QString *error);
    enum class Step { Going, Ended, Failed };
    // Reads up to timeoutMs; *events gets the telegrams heard. Ended: the input ended; Failed: the
    // receiver went away (unplugged; *error says so). What was heard stays in the session.
    [[nodiscard]] Step step(int timeoutMs, QList<ListenEvent> *events, QString *error);
    // Closes the receiver and ends the session with `reason` (empty: stopped as asked).
    void finish(const QString &reason = QString());

private:
    [[nodiscard]] bool ping(const ListenOptions &options, QString *error);
    [[nodiscard]] bool waitFor(bool (ReceiverProtocol::*answered)() const, int waitMs, QString *error);
    void take(QList<ListenEvent> *events);

    ListenSession *m_session;
    const LanguageTable &m_texts;
    ReceiverLink m_link;
    std::unique_ptr<ReceiverProtocol> m_protocol;
    QList<HeardTelegram> m_early; // heard while the mode was being set
    bool m_open = false;
};
