/*
 * Drives a receiver from opening to closing and feeds what it sends into the session. start() must
 * succeed before step() reads anything; finish() may be called at any time. Bytes go from the link
 * to the protocol, whose telegrams take() hands to the session. Telegrams that arrive during the
 * ping or the mode change wait in m_early for the first step.
 */
#include "listen/Listener.h"

#include "base/Error.h"
#include "texts/TextId.h"

#include <QDeadlineTimer>
#include <QDir>

Listener::Listener(ListenSession *session, const LanguageTable &texts) : m_session(session), m_texts(texts) {}

bool Listener::start(const ListenOptions &options, QString *error) {
    // A receiver still open from an earlier start is closed and its session ended first.
    finish();
    m_protocol = std::make_unique<ReceiverProtocol>(options.receiver);
    // The text receiver gets no ping and no mode request; opening its input is enough.
    if (options.receiver == ReceiverType::RtlWmbus) {
        const bool opened = options.program.isEmpty()
                                ? m_link.openFile(options.port, error, m_texts)
                                : m_link.startProgram(options.program, options.arguments, error, m_texts);
        if (!opened)
            return false;
    } else {
        if (!m_link.openSerial(options.port, receiverBaudRate(options.receiver), error, m_texts))
            return false;
        if (!ping(options, error)) {
            m_link.close();
            return false;
        }
        m_protocol->setRadioMode(options.mode);
        if (!m_link.write(m_protocol->setModeRequest(options.mode), error, m_texts))
            return false;
        // False means time ran out or reading failed, and only a failed read leaves a message. The
        // text below therefore fills in just an empty *error, which the caller must pass in empty.
        if (!waitFor(&ReceiverProtocol::modeConfirmed, PingWaitMs, error)) {
            m_link.close();
            if (error && error->isEmpty())
                *error = m_texts[TextId::ListenModeRefused].arg(receiverTypeName(options.receiver),
                                                                radioModeText(options.mode));
            return false;
        }
    }
    // Set only after every step has succeeded, so finish() does not end a session that never
    // began.
    m_open = true;
    m_session->begin(options.receiver,
                     options.receiver == ReceiverType::RtlWmbus ? RadioMode::Unknown : options.mode,
                     QDateTime::currentDateTimeUtc());
    return true;
}

bool Listener::waitFor(bool (ReceiverProtocol::*answered)() const, int waitMs, QString *error) {
    QDeadlineTimer deadline(waitMs);
    // The answer is tested before the clock, so one that came with the last read still counts.
    while (!((*m_protocol).*answered)()) {
        if (deadline.hasExpired())
            return false;
        QByteArray bytes;
        // Waits at least 1 ms, as the time left may reach 0 after the check above.
        if (m_link.read(&bytes, int(qMax<qint64>(1, deadline.remainingTime())), error, m_texts) ==
            ReceiverLink::Read::Failed)
            return false;
        m_protocol->feed(bytes);
        m_early += m_protocol->takeTelegrams();
    }
    return true;
}

bool Listener::ping(const ListenOptions &options, QString *error) {
    // The type asked for first, then the other stick: an answer there says which type it is. Both
    // within PingWaitMs.
    const ReceiverType other =
        options.receiver == ReceiverType::Im871a ? ReceiverType::Amb8465 : ReceiverType::Im871a;
    // Of 2000 ms the type asked for gets 1200 and the other 800.
    const QList<std::pair<ReceiverType, int>> tries = {{options.receiver, PingWaitMs * 3 / 5},
                                                       {other, PingWaitMs * 2 / 5}};
    QStringList tried;
    for (const auto &[type, waitMs] : tries) {
        // A new protocol for each try, so an answer belongs to the type just pinged. After success
        // this one, of the type asked for, stays in use.
        m_protocol = std::make_unique<ReceiverProtocol>(type);
        tried.append(receiverTypeName(type));
        QString reason;
        // An empty reason after waitFor() means only silence, and the next type gets its turn; a
        // reason means trouble with the link and ends the ping.
        if (!m_link.write(m_protocol->pingRequest(), &reason, m_texts) ||
            (!waitFor(&ReceiverProtocol::pingAnswered, waitMs, &reason) && !reason.isEmpty()))
            return failWith(error, reason);
        if (!m_protocol->pingAnswered())
            continue;
        if (type == options.receiver)
            return true;
        return failWith(error, m_texts[TextId::ListenOtherType].arg(QDir::toNativeSeparators(options.port),
                                                                    receiverTypeName(options.receiver),
                                                                    receiverTypeName(type)));
    }
    return failWith(error, m_texts[TextId::ListenNoAnswer].arg(QDir::toNativeSeparators(options.port),
                                                               QString::number(PingWaitMs / 1000),
                                                               tried.join(QStringLiteral(", "))));
}

void Listener::take(QList<ListenEvent> *events) {
    // Early telegrams go first to keep the order of arrival, and the exchange empties m_early so
    // that they are added once.
    QList<HeardTelegram> heard = std::exchange(m_early, {});
    heard += m_protocol->takeTelegrams();
    for (const HeardTelegram &telegram : heard) {
        ListenEvent event = m_session->add(telegram);
        // Without a list for the events the session still gets each telegram.
        if (events)
            events->append(std::move(event));
    }
    m_session->setStreamCounters(m_protocol->counters());
}

Listener::Step Listener::step(int timeoutMs, QList<ListenEvent> *events, QString *error) {
    if (!m_open)
        return Step::Ended;
    QByteArray bytes;
    const ReceiverLink::Read read = m_link.read(&bytes, timeoutMs, error, m_texts);
    // Fed before the result is looked at, so bytes that came with an end or a failure still count.
    m_protocol->feed(bytes);
    take(events);
    if (read == ReceiverLink::Read::Failed)
        return Step::Failed;
    return read == ReceiverLink::Read::Ended ? Step::Ended : Step::Going;
}

void Listener::finish(const QString &reason) {
    m_link.close();
    // A second call changes neither the end time nor the reason.
    if (m_open)
        m_session->end(QDateTime::currentDateTimeUtc(), reason);
    m_open = false;
}
