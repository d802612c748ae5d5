#include "common/SingleInstance.h"

#include "common/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int ConnectTimeoutMs = 2000;
const QByteArray ComeForward = QByteArrayLiteral("come forward\n");
} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(dataDir), m_lock(QDir(dataDir).filePath(lockFileName())) {
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataDir) {
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? dataDir : canonical).toUtf8(),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("talvencfg-") + QString::fromLatin1(hash.toHex().left(16));
}

bool SingleInstance::claim() {
    (void)PrivateFolder::makePath(m_dataDir);
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError)
            return true; // no lock can be made here: run without one
        QLocalSocket socket;
        socket.connectToServer(serverName(m_dataDir));
        if (socket.waitForConnected(ConnectTimeoutMs)) {
            socket.write(ComeForward);
            socket.waitForBytesWritten(ConnectTimeoutMs);
            socket.disconnectFromServer();
        }
        return false;
    }
    m_server = new QLocalServer(this);
    // The socket of a copy that crashed may still be there; the lock says it is ours now.
    QLocalServer::removeServer(serverName(m_dataDir));
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(serverName(m_dataDir)))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

void SingleInstance::onConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == ComeForward)
                emit comeForwardRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read(); // what came with the connection
    }
}
