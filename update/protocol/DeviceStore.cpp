#include "update/protocol/DeviceStore.h"

#include "common/AppPaths.h"
#include "common/AtomicFile.h"
#include "image/ImageLayout.h"
#include "update/protocol/BankBinCheck.h"

#include <QDir>
#include <QFile>

using namespace UpdateProtocol;

DeviceStore::DeviceStore(const QString &folder, const QString &deviceName)
    : m_folder(folder), m_deviceName(deviceName) {}

QString DeviceStore::fileName(Target target) {
    return target == Target::Firmware ? AppPaths::FirmwareFileName : AppPaths::BankBinFileName;
}

void DeviceStore::load() {
    for (Target target : {Target::Firmware, Target::Configuration}) {
        QFile file(QDir(m_folder).filePath(fileName(target)));
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        (target == Target::Firmware ? m_firmware : m_configuration) = bytes;
    }
}

QByteArray DeviceStore::stored(Target target) const {
    return target == Target::Firmware ? m_firmware : m_configuration;
}

Message DeviceStore::handle(const Message &request) {
    if (m_hasLast && request.session == m_lastReply.session && request.sequence == m_lastReply.sequence &&
        request.type == m_lastReply.type)
        return m_lastReply;
    m_lastReply = perform(request);
    m_hasLast = true;
    return m_lastReply;
}

Message DeviceStore::perform(const Message &request) {
    const bool knownTarget = request.target == Target::Firmware || request.target == Target::Configuration;
    if (request.reply || (request.type != Type::Hello && !knownTarget))
        return request.replyWith(Status::BadRequest);

    switch (request.type) {
    case Type::Hello: {
        Message r = request.replyWith(Status::Ok);
        r.payload = m_deviceName.toUtf8();
        return r;
    }
    case Type::Begin: {
        const quint32 limit =
            request.target == Target::Firmware ? MaxFirmwareSize : quint32(ImageLayout::Size);
        if (request.value == 0 || request.value > limit)
            return request.replyWith(Status::OutOfRange);
        m_transfer =
            Transfer{true, request.session, request.target, QByteArray(qsizetype(request.value), '\0'),
                     QList<bool>(blockCount(request.value), false)};
        return request.replyWith(Status::Ok);
    }
    case Type::Data: {
        if (!m_transfer.active || m_transfer.session != request.session ||
            m_transfer.target != request.target)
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
        return commit(request);
    case Type::Info: {
        const QByteArray content = stored(request.target);
        if (content.isEmpty())
            return request.replyWith(Status::NothingStored);
        Message r = request.replyWith(Status::Ok);
        r.value = quint32(content.size());
        r.extra = crc32(content);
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
    if (!m_transfer.active || m_transfer.session != request.session || m_transfer.target != request.target)
        return request.replyWith(Status::NoTransfer);
    if (m_transfer.received.contains(false) || crc32(m_transfer.content) != request.value)
        return request.replyWith(Status::Incomplete);
    if (request.target == Target::Configuration && !checkBankBin(m_transfer.content, nullptr))
        return request.replyWith(Status::ImageRefused);
    const QString path = QDir(m_folder).filePath(fileName(request.target));
    if (!writeFileAtomically(path, m_transfer.content, {.createParentDir = true}, nullptr))
        return request.replyWith(Status::StorageFailed);
    (request.target == Target::Firmware ? m_firmware : m_configuration) = m_transfer.content;
    m_lastEvent = QStringLiteral("kept the %1 (%2 bytes) as %3")
                      .arg(targetName(request.target))
                      .arg(m_transfer.content.size())
                      .arg(path);
    m_transfer = Transfer{};
    return request.replyWith(Status::Ok);
}
