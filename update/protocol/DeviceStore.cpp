#include "update/protocol/DeviceStore.h"

#include "settings/AppPaths.h"
#include "files/AtomicFile.h"
#include "files/BoundedFile.h"
#include "image/ImageLayout.h"
#include "update/protocol/BankBinCheck.h"

#include "base/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace UpdateProtocol;

DeviceStore::DeviceStore(const QString &folder, const QString &deviceName)
    : m_folder(folder), m_deviceName(deviceName) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
}

int DeviceStore::cachedReplies() const {
    int count = 0;
    for (const SenderReplies &sender : m_replies)
        count += int(sender.replies.size());
    return count;
}

QString DeviceStore::fileName(Target target) {
    return target == Target::Firmware ? AppPaths::FirmwareFileName : AppPaths::BankBinFileName;
}

namespace {

quint64 limitOf(Target target) {
    return target == Target::Firmware ? MaxFirmwareSize : quint64(ImageLayout::Size);
}

// Reads `path` without following a symbolic link there, without blocking on a FIFO and without
// reading more than `limit`; a missing file is nothing kept.
bool readPrivately(const QString &path, quint64 limit, QByteArray *bytes, QString *error) {
    BoundedFile::Failure failure{};
    QString reason;
    if (BoundedFile::readFile(path, qint64(limit), bytes, &reason, &failure, {.followLinks = false}))
        return true;
    if (failure == BoundedFile::Failure::Missing)
        return true; // nothing kept
    if (failure == BoundedFile::Failure::System)
        return failWith(error, QStringLiteral("%1 is not read: %2").arg(path, reason));
    return failWith(
        error, QStringLiteral("%1 is not read: not a regular file of at most %2 bytes").arg(path).arg(limit));
}

#ifdef Q_OS_UNIX
// Writes `bytes` to `path` owner-only, through a new temporary file in the same folder that is
// renamed over it: a symbolic link at `path` is replaced, never written through.
bool writePrivately(const QString &path, const QByteArray &bytes) {
    QByteArray name = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC); // mode 0600, never an existing file
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}
#else
bool writePrivately(const QString &path, const QByteArray &bytes) {
    return writeFileAtomically(path, bytes, {}, nullptr);
}
#endif

} // namespace

void DeviceStore::keep(Target target, const QByteArray &content) {
    if (target == Target::Firmware) {
        m_firmware = content;
        m_firmwareCrc = crc32(content);
    } else {
        m_configuration = content;
        m_configurationCrc = crc32(content);
    }
}

bool DeviceStore::load(QString *error) {
    QStringList problems;
    for (Target target : {Target::Firmware, Target::Configuration}) {
        QByteArray bytes;
        QString problem;
        if (!readPrivately(QDir(m_folder).filePath(fileName(target)), limitOf(target), &bytes, &problem))
            problems << problem;
        keep(target, bytes);
    }
    if (!problems.isEmpty())
        return failWith(error, problems.join(QStringLiteral("; ")));
    return true;
}

QByteArray DeviceStore::stored(Target target) const {
    return target == Target::Firmware ? m_firmware : m_configuration;
}

std::optional<Message> DeviceStore::handle(const Message &request, quint64 sender) {
    if (request.reply)
        return std::nullopt;
    const qint64 now = m_clock();
    if (m_transfer.active && sender == m_transfer.owner)
        m_transfer.lastHeard = now;
    if (const auto known = m_replies.find(sender); known != m_replies.end()) {
        known->lastUse = ++m_uses;
        for (qsizetype i = known->replies.size() - 1; i >= 0; --i) {
            const CachedReply &c = known->replies[i];
            if (c.session == request.session && c.sequence == request.sequence && c.type == request.type &&
                c.target == request.target && c.value == request.value)
                return c.reply;
        }
    }
    const Message reply = perform(request, sender, now);
    remember(sender, request, reply);
    return reply;
}

void DeviceStore::remember(quint64 sender, const Message &request, const Message &reply) {
    if (!m_replies.contains(sender) && m_replies.size() >= CachedSenders) {
        // The sender silent the longest is forgotten; the transfer's sender keeps its replies.
        auto oldest = m_replies.end();
        for (auto it = m_replies.begin(); it != m_replies.end(); ++it) {
            const bool kept = it.key() == m_lastOwner || (m_transfer.active && it.key() == m_transfer.owner);
            if (!kept && (oldest == m_replies.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest != m_replies.end())
            m_replies.erase(oldest);
    }
    SenderReplies &own = m_replies[sender];
    own.lastUse = ++m_uses;
    own.replies.append(
        CachedReply{request.session, request.sequence, request.type, request.target, request.value, reply});
    if (own.replies.size() > RepliesPerSender)
        own.replies.removeFirst();
}

bool DeviceStore::ofTransfer(const Message &request, quint64 sender) const {
    return m_transfer.active && m_transfer.owner == sender && m_transfer.session == request.session &&
           m_transfer.target == request.target;
}

Message DeviceStore::perform(const Message &request, quint64 sender, qint64 now) {
    const bool knownTarget = request.target == Target::Firmware || request.target == Target::Configuration;
    if (request.type != Type::Hello && !knownTarget)
        return request.replyWith(Status::BadRequest);

    switch (request.type) {
    case Type::Hello: {
        Message r = request.replyWith(Status::Ok);
        r.payload = m_deviceName.toUtf8();
        return r;
    }
    case Type::Begin: {
        if (request.value == 0 || request.value > limitOf(request.target))
            return request.replyWith(Status::OutOfRange);
        // Another sender's transfer is not ended by a Begin, unless that sender has gone silent.
        if (m_transfer.active && m_transfer.owner != sender && now - m_transfer.lastHeard < TransferTimeoutMs)
            return request.replyWith(Status::Busy);
        m_transfer = Transfer{true,
                              sender,
                              now,
                              request.session,
                              request.target,
                              QByteArray(qsizetype(request.value), '\0'),
                              QList<bool>(blockCount(request.value), false)};
        m_lastOwner = sender;
        return request.replyWith(Status::Ok);
    }
    case Type::Data: {
        if (!ofTransfer(request, sender))
            return request.replyWith(Status::NoTransfer);
        const qsizetype offset = qsizetype(request.value) * BlockSize;
        const qsizetype expected = qMin<qsizetype>(BlockSize, m_transfer.content.size() - offset);
        if (request.value >= quint32(m_transfer.received.size()) || request.payload.size() != expected)
            return request.replyWith(Status::OutOfRange);
        m_transfer.content.replace(offset, expected, request.payload);
        m_transfer.received[request.value] = true;
        return request.replyWith(Status::Ok);
    }
    case Type::End:
        if (!ofTransfer(request, sender))
            return request.replyWith(Status::NoTransfer);
        return commit(request);
    case Type::Info: {
        const QByteArray content = stored(request.target);
        if (content.isEmpty())
            return request.replyWith(Status::NothingStored);
        Message r = request.replyWith(Status::Ok);
        r.value = quint32(content.size());
        r.extra = request.target == Target::Firmware ? m_firmwareCrc : m_configurationCrc;
        return r;
    }
    case Type::Read: {
        const QByteArray content = stored(request.target);
        if (content.isEmpty())
            return request.replyWith(Status::NothingStored);
        if (request.value >= quint32(blockCount(content.size())))
            return request.replyWith(Status::OutOfRange);
        Message r = request.replyWith(Status::Ok);
        r.value = request.value;
        r.payload = content.mid(qsizetype(request.value) * BlockSize, BlockSize);
        return r;
    }
    }
    return request.replyWith(Status::BadRequest);
}

Message DeviceStore::commit(const Message &request) {
    if (m_transfer.received.contains(false) || crc32(m_transfer.content) != request.value)
        return request.replyWith(Status::Incomplete);
    if (request.target == Target::Configuration && !checkBankBin(m_transfer.content, nullptr))
        return request.replyWith(Status::ImageRefused);
    const QString path = QDir(m_folder).filePath(fileName(request.target));
    if (!QDir().mkpath(m_folder) || !writePrivately(path, m_transfer.content))
        return request.replyWith(Status::StorageFailed);
    keep(request.target, m_transfer.content);
    m_lastEvent = QStringLiteral("kept the %1 (%2 bytes) as %3")
                      .arg(targetName(request.target))
                      .arg(m_transfer.content.size())
                      .arg(path);
    m_transfer = Transfer{};
    return request.replyWith(Status::Ok);
}
