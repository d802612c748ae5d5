#pragma once

// The receiver simulator (talvengate-receiver-sim) as a child process of a test: it plays a USB
// wM-Bus stick on a pseudo-terminal of its own and names the terminal's path on its first line.

#include <QProcess>
#include <QString>
#include <QStringList>

class SimulatedStick {
public:
    explicit SimulatedStick(const QStringList &arguments) {
        m_process.start(QStringLiteral(TALVEN_PROGRAM_DIR "/talvengate-receiver-sim"), arguments);
    }
    // A stick of type `receiver` sending `rate` telegrams a second.
    SimulatedStick(const QString &receiver, int rate)
        : SimulatedStick(
              {QStringLiteral("--receiver"), receiver, QStringLiteral("--rate"), QString::number(rate)}) {}
    ~SimulatedStick() { unplug(); }
    SimulatedStick(const SimulatedStick &) = delete;
    SimulatedStick &operator=(const SimulatedStick &) = delete;

    // The terminal's path; empty when the simulator did not come up.
    [[nodiscard]] QString path() {
        if (m_path.isEmpty() && m_process.waitForStarted(30000)) {
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(30000))
                    return {};
            m_path = QString::fromLatin1(m_process.readLine().trimmed());
        }
        return m_path;
    }
    // The stick pulled out: its end of the terminal closes.
    void unplug() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

private:
    QProcess m_process;
    QString m_path;
};
