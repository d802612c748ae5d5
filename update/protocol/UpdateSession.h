#pragma once

#include "update/protocol/UpdateProtocol.h"
#include "update/protocol/UpdaterJob.h"

#include <QString>
#include <functional>

class UpdateLink;

// What the updater does against one device: say hello, then, as the job asks, write the
// firmware, read it back and compare, write bank.bin, read it back and compare. Each request is
// repeated when its reply does not come in time.
class UpdateSession {
public:
    // Each try waits this long from its sending, whatever arrives; a request is given up after
    // `tries`, so one request lasts at most tries × replyTimeoutMs.
    int replyTimeoutMs = 150;
    int tries = 20;

    // `progress` gets one line at a time.
    UpdateSession(UpdateLink &link, std::function<void(const QString &)> progress);

    // False with what went wrong in *error; failure() then says which kind of failure it was.
    [[nodiscard]] bool run(const UpdaterJob &job, QString *error);

    // What stopped the last run: Success when it did not fail.
    [[nodiscard]] UpdaterExit failure() const { return m_failure; }
    [[nodiscard]] int retries() const { return m_retries; }
    // Datagrams of the last run that were malformed or answered nothing that was asked.
    [[nodiscard]] int ignored() const { return m_ignored; }

private:
    [[nodiscard]] bool exchange(UpdateProtocol::Message request, UpdateProtocol::Message *reply,
                                QString *error);
    [[nodiscard]] bool write(UpdateProtocol::Target target, const QByteArray &content, QString *error);
    [[nodiscard]] bool verify(UpdateProtocol::Target target, const QByteArray &content, QString *error);
    // Records the kind of failure and passes the reason on; returns false.
    bool fail(UpdaterExit kind, const QString &message, QString *error);
    // A line every tenth of the content, and a progress line ("progress: firmware write 37%")
    // whenever the percentage changes.
    void reportBlock(const QString &what, const QString &step, int block, int count);

    UpdateLink &m_link;
    std::function<void(const QString &)> m_progress;
    quint32 m_session = 0;
    quint32 m_sequence = 0;
    int m_retries = 0;
    int m_lastPercent = -1;
    int m_ignored = 0;
    UpdaterExit m_failure = UpdaterExit::Success;
};
