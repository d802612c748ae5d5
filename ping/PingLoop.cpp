#include "ping/PingLoop.h"

#include "texts/LanguageTable.h"
#include "ping/EchoClient.h"

#include <QElapsedTimer>
#include <memory>

PingLoop::PingLoop(EchoClient *client, Clock clock, QObject *parent)
    : QObject(parent), m_client(client), m_clock(std::move(clock)) {
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &PingLoop::decide);
    m_guard.setSingleShot(true);
    m_guard.setInterval(ReportGuardMs);
    connect(&m_guard, &QTimer::timeout, this, [this] {
        m_client->cancel();
        onReplied(0);
    });
    connect(m_client, &EchoClient::replied, this, &PingLoop::onReplied);
}

void PingLoop::start(const QString &host) {
    cancel();
    m_host = host;
    m_start = m_clock();
    m_ping = 0;
    m_answers = 0;
    m_echoes = 0;
    m_running = true;
    sendEcho();
}

void PingLoop::cancel() {
    if (m_awaiting)
        m_client->cancel();
    m_awaiting = false;
    m_running = false;
    m_pause.stop();
    m_guard.stop();
}

void PingLoop::sendEcho() {
    // The payload is the address text, as the device's firmware expects to see it echoed.
    QString error;
    if (!m_client->send(m_host, m_host.toUtf8(), &error)) {
        finish(m_client->notAllowed() ? PingOutcome::NotAllowed : PingOutcome::Failed, error);
        return;
    }
    ++m_echoes;
    m_awaiting = true;
    m_guard.start();
}

void PingLoop::onReplied(int bytesReceived) {
    if (!m_awaiting)
        return;
    m_awaiting = false;
    m_guard.stop();
    m_ping = bytesReceived > 0 ? 1 : 2;
    m_pause.start();
}

void PingLoop::decide() {
    if (m_ping == 1 && ++m_answers >= AnswersNeeded) {
        finish(PingOutcome::Found);
        return;
    }
    if (m_clock() - m_start <= TotalMs) {
        sendEcho();
        return;
    }
    finish(m_ping == 1 ? PingOutcome::Found : PingOutcome::NotFound);
}

void PingLoop::finish(PingOutcome outcome, const QString &reason) {
    m_running = false;
    m_awaiting = false;
    m_guard.stop();
    m_pause.stop();
    emit finished(outcome, reason);
}

QString pingNotAllowedText(const LanguageTable &texts) {
    return texts[TextId::UpdatePingNotAllowedReason] + QStringLiteral("\n\n") +
           texts[TextId::UpdatePingNotAllowedHowToAllow] + QStringLiteral("\n\n") +
           texts[TextId::UpdatePingNotAllowedNoPing];
}
