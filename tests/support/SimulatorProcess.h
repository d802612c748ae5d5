#pragma once

// The device simulator as a child process of a test, on a loopback address of its own (any of
// 127.0.0.0/8), so that tests running side by side never share port 2007.

#include "tests/support/TestUtil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>

class SimulatorProcess {
public:
    ~SimulatorProcess() { stop(); }

    // Starts talvengate-sim keeping its contents in `folder`, with `options` (--drop, --silent...),
    // on `address`, or on a random one when it is empty. False when it would not come up; *error
    // then says why.
    bool start(const QString &folder, const QStringList &options, QString *error,
               const QString &address = {}) {
        // Wine binds a socket asked for 127.x.y.z to every address, so the replies come from
        // 127.0.0.1: there the simulator is on 127.0.0.1 (CTest runs these tests one at a time).
        const QString fixed = !address.isEmpty()    ? address
                              : TestUtil::underWine() ? QStringLiteral("127.0.0.1")
                                                      : QString();
        // Wine may hold the port of a simulator just ended a little longer: it is tried again there.
        const int attempts = fixed.isEmpty() ? 5 : TestUtil::underWine() ? 10 : 1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0 && !fixed.isEmpty())
                QThread::msleep(1000);
            QRandomGenerator *random = QRandomGenerator::global();
            m_address = !fixed.isEmpty() ? fixed
                                           : QStringLiteral("127.%1.%2.%3")
                                                 .arg(random->bounded(1, 255))
                                                 .arg(random->bounded(0, 256))
                                                 .arg(random->bounded(1, 255));
            m_process.setProgram(TestUtil::builtFile(QStringLiteral(TALVEN_SIMULATOR)));
            m_process.setArguments(
                QStringList{QStringLiteral("--address"), m_address, QStringLiteral("--folder"), folder} +
                options);
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start();
            // Generous limits: a busy machine (or a sanitizer build) may take seconds to start it.
            if (!m_process.waitForStarted(30000)) {
                *error = m_process.errorString();
                return false;
            }
            m_output.clear();
            while (m_process.waitForReadyRead(30000)) {
                m_output += m_process.readAll();
                if (m_output.contains("listening on"))
                    return true;
            }
            m_process.waitForFinished(5000);
            *error = QString::fromLocal8Bit(m_output + m_process.readAll());
        }
        return false;
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString address() const { return m_address; }
    QProcess &process() { return m_process; }

    // Waits until the simulator has said `text` (since it started listening), at most `msecs`:
    // the one sign of a datagram it handled without answering.
    [[nodiscard]] bool waitForOutput(const QByteArray &text, int msecs = 30000) {
        QDeadlineTimer deadline(msecs);
        for (;;) {
            m_output += m_process.readAll();
            if (m_output.contains(text))
                return true;
            if (deadline.hasExpired() ||
                !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return m_output.contains(text);
        }
    }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QString m_address;
    QByteArray m_output;
};
