#pragma once

#include <QHash>
#include <QtGlobal>

// How many replies larger than their request one sender may get per second; the simulator counts
// per address, however many ports send from it. A forged source address makes the device send its
// replies to a victim; with this bound it can multiply nobody's traffic beyond that rate. An
// updater asks one block at a time and stays far below it.
class ReplyBudget {
public:
    static constexpr int DefaultPerSecond = 5000;
    static constexpr int MaxSenders = 256;

    static constexpr int DefaultWindowMs = 1000;

    // `windowMs`: the span the budget counts over, a second but for the tests, which stretch it so
    // that their count never depends on how fast the machine sends.
    explicit ReplyBudget(int perSecond = DefaultPerSecond, int windowMs = DefaultWindowMs)
        : m_perSecond(perSecond), m_windowMs(windowMs) {}

    // True when `sender` may get one more large reply at `nowMs` (milliseconds, never going back).
    [[nodiscard]] bool allow(quint64 sender, qint64 nowMs);
    [[nodiscard]] int senders() const { return int(m_windows.size()); }

private:
    struct Window {
        qint64 start = 0;
        int used = 0;
    };
    QHash<quint64, Window> m_windows;
    int m_perSecond;
    qint64 m_windowMs;
};
