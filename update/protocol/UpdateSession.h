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
    struct Result {
        UpdaterExit exit = UpdaterExit::Success;
        QString message; // what went wrong, empty on success
    };

    int replyTimeoutMs = 150;
    int tries = 20;

    // `progress` gets one line at a time.
    UpdateSession(UpdateLink &link, std::function<void(const QString &)> progress);

    Result run(const UpdaterJob &job);

    int retries() const { return m_retries; }

private:
    Result exchange(UpdateProtocol::Message request, UpdateProtocol::Message *reply);
    Result write(UpdateProtocol::Target target, const QByteArray &content);
    Result verify(UpdateProtocol::Target target, const QByteArray &content);
    void reportBlock(const QString &what, int block, int count);

    UpdateLink &m_link;
    std::function<void(const QString &)> m_progress;
    quint32 m_session = 0;
    quint32 m_sequence = 0;
    int m_retries = 0;
};
