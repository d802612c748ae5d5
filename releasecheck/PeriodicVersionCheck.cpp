#include "releasecheck/PeriodicVersionCheck.h"

#include "releasecheck/VersionCheck.h"
#include "releasecheck/VersionClient.h"

#include <QTimer>

PeriodicVersionCheck::PeriodicVersionCheck(QTimer &timer, VersionClient &client, QObject *parent)
    : QObject(parent), m_timer(timer), m_client(client) {
    m_timer.stop();
    m_timer.setInterval(VersionCheck::FirstIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PeriodicVersionCheck::checkNow);
    connect(&m_client, &VersionClient::checked, this, &PeriodicVersionCheck::checked);
}

void PeriodicVersionCheck::setTimerWanted(bool wanted) {
    m_wanted = wanted;
    if (!wanted)
        m_timer.stop();
    else if (!m_timer.isActive() && !m_checking)
        m_timer.start();
    // While a check runs, its end switches the timer on again if it is still wanted.
}

void PeriodicVersionCheck::checkNow() {
    m_timer.stop();
    if (m_checking)
        return;
    m_checking = true;
    if (!m_client.checkVersion())
        checked(false);
}

void PeriodicVersionCheck::checked(bool newer) {
    // Only answers to this object's own queries count.
    if (!m_checking)
        return;
    m_checking = false;
    emit noticeChanged(newer);
    m_timer.setInterval(VersionCheck::RepeatIntervalMs);
    // The options may have switched the check off while the answer was awaited.
    if (m_wanted)
        m_timer.start();
}
