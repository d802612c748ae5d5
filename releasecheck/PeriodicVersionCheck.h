#pragma once

#include <QObject>

class QTimer;
class VersionClient;

// The work of the main window's update timer: while the user allows it, a check for a newer
// version a minute after the timer is switched on and then every two hours, counted from the
// end of the previous check. The timer is off while a check runs, so checks never overlap.
class PeriodicVersionCheck : public QObject {
    Q_OBJECT
public:
    // `timer` and `client` belong to the caller and outlive this object.
    PeriodicVersionCheck(QTimer &timer, VersionClient &client, QObject *parent = nullptr);

    // On when both internet flags are set, off otherwise. Switching on a running timer leaves its
    // countdown as it is; the interval stays two hours once a check has run.
    void setTimerWanted(bool wanted);
    // checkNow: the timer fired.
    void checkNow();
    [[nodiscard]] bool isChecking() const { return m_checking; }

signals:
    // The last periodic check's answer: show the notice (true) or hide it (false).
    void noticeChanged(bool newer);

private:
    void checked(bool newer);

    QTimer &m_timer;
    VersionClient &m_client;
    bool m_wanted = false;
    bool m_checking = false;
};
