#include "update/protocol/UpdateSession.h"

#include "base/Error.h"
#include "update/protocol/UpdateLink.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>

using namespace UpdateProtocol;

UpdateSession::UpdateSession(UpdateLink &link, std::function<void(const QString &)> progress)
    : m_link(link), m_progress(std::move(progress)) {}

bool UpdateSession::fail(UpdaterExit kind, const QString &message, QString *error) {
    m_failure = kind;
    return failWith(error, message);
}

bool UpdateSession::exchange(Message request, Message *reply, QString *error) {
    request.session = m_session;
    request.sequence = ++m_sequence;
    const QByteArray datagram = request.encode();
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            ++m_retries;
        if (!m_link.send(datagram, nullptr))
            return fail(UpdaterExit::NoAnswer, QStringLiteral("the request could not be sent"), error);
        // One deadline per attempt, counted from sending: whatever else arrives meanwhile (late
        // replies to earlier tries, junk) is skipped without granting more time, so a chattering
        // device cannot keep the updater waiting.
        const QDeadlineTimer deadline(replyTimeoutMs);
        while (!deadline.hasExpired()) {
            const std::optional<QByteArray> in =
                m_link.receive(int(qMax<qint64>(0, deadline.remainingTime())));
            if (!in)
                break;
            const std::optional<Message> m = Message::decode(*in);
            if (!m) {
                ++m_ignored;
                continue;
            }
            if (!m->reply || m->session != m_session || m->sequence != request.sequence ||
                m->type != request.type) {
                // A late reply to an earlier try of this very request is expected; anything else is not.
                if (!(m->reply && m->session == m_session && m->sequence < request.sequence))
                    ++m_ignored;
                continue;
            }
            *reply = *m;
            if (m->status != Status::Ok)
                return fail(UpdaterExit::Refused, statusText(m->status), error);
            return true;
        }
    }
    return fail(UpdaterExit::NoAnswer,
                QStringLiteral("no answer after %1 tries of %2 ms").arg(tries).arg(replyTimeoutMs), error);
}

void UpdateSession::reportBlock(const QString &what, const QString &step, int block, int count) {
    const int percent = int(qint64(block + 1) * 100 / count);
    if (block == 0 || percent != m_lastPercent)
        m_progress(QStringLiteral("progress: %1 %2%").arg(step).arg(percent));
    m_lastPercent = percent;
    // About ten lines per content, whatever its size.
    const int tenth = qMax(1, count / 10);
    if (block + 1 == count || (block + 1) % tenth == 0)
        m_progress(QStringLiteral("%1: block %2 of %3").arg(what).arg(block + 1).arg(count));
}

bool UpdateSession::write(Target target, const QByteArray &content, QString *error) {
    const QString name = targetName(target);
    const int count = blockCount(content.size());
    m_progress(
        QStringLiteral("Writing the %1: %2 bytes in %3 blocks").arg(name).arg(content.size()).arg(count));
    Message reply;
    QString reason;
    bool ok = exchange({.type = Type::Begin, .target = target, .value = quint32(content.size())}, &reply, &reason);
    for (int block = 0; ok && block < count; ++block) {
        ok = exchange({.type = Type::Data,
                       .target = target,
                       .value = quint32(block),
                       .payload = content.mid(qsizetype(block) * BlockSize, BlockSize)},
                      &reply, &reason);
        if (ok)
            reportBlock(QStringLiteral("Writing the ") + name, name + QStringLiteral(" write"), block, count);
    }
    if (ok) {
        ok = exchange({.type = Type::End, .target = target, .value = crc32(content)}, &reply, &reason);
    }
    if (!ok)
        return failWith(error, QStringLiteral("writing the %1 failed: %2").arg(name, reason));
    m_progress(QStringLiteral("The device kept the %1.").arg(name));
    return true;
}

bool UpdateSession::verify(Target target, const QByteArray &content, QString *error) {
    const QString name = targetName(target);
    m_progress(QStringLiteral("Reading back the %1").arg(name));
    Message reply;
    QString reason;
    bool ok = exchange({.type = Type::Info, .target = target}, &reply, &reason);
    if (ok && reply.value != quint32(content.size()))
        ok = fail(
            UpdaterExit::Mismatch,
            QStringLiteral("the device holds %1 bytes, the file %2").arg(reply.value).arg(content.size()),
            &reason);
    const int count = blockCount(content.size());
    for (int block = 0; ok && block < count; ++block) {
        ok = exchange({.type = Type::Read, .target = target, .value = quint32(block)}, &reply, &reason);
        if (!ok)
            break;
        const QByteArray expected = content.mid(qsizetype(block) * BlockSize, BlockSize);
        if (reply.payload != expected) {
            qsizetype at = 0;
            while (at < expected.size() && at < reply.payload.size() && expected[at] == reply.payload[at])
                ++at;
            ok = fail(UpdaterExit::Mismatch,
                      QStringLiteral("byte %1 differs from the file").arg(qsizetype(block) * BlockSize + at),
                      &reason);
        } else {
            reportBlock(QStringLiteral("Reading back the ") + name, name + QStringLiteral(" read back"),
                        block, count);
        }
    }
    if (!ok)
        return failWith(error, QStringLiteral("reading back the %1 failed: %2").arg(name, reason));
    m_progress(QStringLiteral("The %1 on the device is identical to the file.").arg(name));
    return true;
}

bool UpdateSession::run(const UpdaterJob &job, QString *error) {
    m_session = QRandomGenerator::global()->generate();
    m_sequence = 0;
    m_retries = 0;
    m_ignored = 0;
    m_failure = UpdaterExit::Success;
    const QString device = QStringLiteral("%1:%2").arg(job.address).arg(job.port);
    m_progress(QStringLiteral("Calling the device at %1").arg(device));
    Message reply;
    if (QString reason; !exchange({.type = Type::Hello}, &reply, &reason))
        return failWith(error, QStringLiteral("the device at %1 does not answer: %2").arg(device, reason));
    m_progress(QStringLiteral("The device answered: %1").arg(printableText(reply.payload)));
    if (job.writeFirmware && !write(Target::Firmware, job.firmware, error))
        return false;
    if (job.readFirmware && !verify(Target::Firmware, job.firmware, error))
        return false;
    if (job.writeConfiguration && !write(Target::Configuration, job.configuration, error))
        return false;
    if (job.readConfiguration && !verify(Target::Configuration, job.configuration, error))
        return false;
    return true;
}
