#include "update/protocol/ReplyBudget.h"

bool ReplyBudget::allow(quint64 sender, qint64 nowMs) {
    if (!m_windows.contains(sender) && m_windows.size() >= MaxSenders) {
        // Forget the senders whose second is over; when all are current, the newcomer waits.
        m_windows.removeIf(
            [this, nowMs](const auto &entry) { return nowMs - entry.value().start >= m_windowMs; });
        if (m_windows.size() >= MaxSenders)
            return false;
    }
    Window &w = m_windows[sender];
    if (w.used == 0 || nowMs - w.start >= m_windowMs)
        w = Window{nowMs, 0};
    if (w.used >= m_perSecond)
        return false;
    ++w.used;
    return true;
}
