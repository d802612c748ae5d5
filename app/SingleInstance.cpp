#include "app/SingleInstance.h"

#include "files/FolderAccess.h"
#include "texts/LanguageTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <optional>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {
constexpr int ConnectTimeoutMs = 2000;
// How long a start that finds the lock but no copy answering waits for the lock: a copy that has
// just ended may hold it a moment longer (Windows closes a dead process's files when it gets to it).
constexpr int LockSettleMs = 5000;
const QByteArray ComeForward = QByteArrayLiteral("come forward\n");

#if defined(Q_OS_UNIX)
// A socket address holds this many bytes of path, its terminating zero included.
constexpr qsizetype SocketPathLimit = sizeof(sockaddr_un::sun_path);

// Qt's local server refuses a path that fills the address to its last byte ("Name error"), so the
// longest path it listens on is one byte shorter than the address allows.
bool fitsSocketAddress(const QString &path) {
    return QFile::encodeName(path).size() < SocketPathLimit - 1;
}

// A folder that only this user can create files in: its own, and no one else may write there.
bool privateFolder(const QString &dir) {
    struct stat info {};
    return !dir.isEmpty() && QDir::isAbsolutePath(dir) &&
           ::lstat(QFile::encodeName(dir).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user on the other end of a connected local socket.
std::optional<uint> peerUser(qintptr descriptor) {
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return uint(credentials.uid);
#else
    uid_t user = 0;
    gid_t group = 0;
    if (::getpeereid(int(descriptor), &user, &group) != 0)
        return std::nullopt;
    return uint(user);
#endif
}
#endif

QString folderKey(const QString &dataDir) {
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? dataDir : canonical).toUtf8(),
                                                     QCryptographicHash::Sha1);
    return QString::fromLatin1(hash.toHex().left(16));
}
} // namespace

SingleInstance::SingleInstance(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(dataDir), m_serverPath(serverPath(dataDir)),
      m_lock(QDir(dataDir).filePath(lockFileName())) {
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
#if defined(Q_OS_UNIX)
    m_trustedUser = uint(::geteuid());
#endif
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverPath(const QString &dataDir) {
    const QString name = QStringLiteral("talvencfg-") + folderKey(dataDir);
#if defined(Q_OS_UNIX)
    // A name in a shared folder (such as /tmp) could be taken first by another user.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (privateFolder(runtime) && fitsSocketAddress(QDir(runtime).filePath(name)))
        return QDir(runtime).filePath(name);
    const QString inData = QDir(dataDir).filePath(QStringLiteral("talvencfg.socket"));
    return fitsSocketAddress(inData) ? inData : QString();
#else
    return name;
#endif
}

SingleInstance::Claim SingleInstance::claim() {
    if (m_lock.tryLock(0)) {
        listen(true);
        return Claim::First;
    }
    if (m_lock.error() == QLockFile::LockFailedError) {
        if (askToComeForward()) {
            m_cameForward = true;
            return Claim::AlreadyRunning;
        }
        if (!m_foreignListener) {
            emit waitingForLock();
            if (m_lock.tryLock(LockSettleMs)) {
                listen(true);
                return Claim::First;
            }
            // Still held: a copy that was starting listens by now.
            if (askToComeForward()) {
                m_cameForward = true;
                return Claim::AlreadyRunning;
            }
        }
        // With no socket to ask, the lock is all there is to go by.
        if (m_serverPath.isEmpty())
            return Claim::AlreadyRunning;
        // Held by something that does not answer as this user's copy: not believed. This copy
        // listens for the user's later copies, but never in place of another user's listener
        // (Qt's listen() replaces a socket file where it finds one).
        m_noLock = true;
        m_heldByOther = true;
        if (!m_foreignListener)
            listen(false);
        return Claim::NoLock;
    }
    m_noLock = true;
    if (askToComeForward()) {
        m_cameForward = true;
        return Claim::AlreadyRunning;
    }
    // Without the lock a socket left there may be another copy's: it stays.
    if (!m_foreignListener)
        listen(false);
    return Claim::NoLock;
}

void SingleInstance::listen(bool removeStale) {
    if (m_serverPath.isEmpty())
        return;
    m_server = new QLocalServer(this);
    // The socket of a copy that crashed may still be there; the lock says it is ours now.
    if (removeStale)
        QLocalServer::removeServer(m_serverPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_serverPath))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

bool SingleInstance::trusted(const QLocalSocket &socket) const {
#if defined(Q_OS_UNIX)
    const std::optional<uint> user = peerUser(socket.socketDescriptor());
    return user && *user == m_trustedUser;
#else
    Q_UNUSED(socket);
    return true;
#endif
}

bool SingleInstance::askToComeForward() {
    if (m_serverPath.isEmpty()) {
        m_notAskedReason = tr("no socket address fits the data folder's path");
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_serverPath);
    if (!socket.waitForConnected(ConnectTimeoutMs)) {
        m_notAskedReason = socket.errorString();
        return false;
    }
    // Whoever listens there as another user is not the running copy.
    if (!trusted(socket)) {
        socket.abort();
        m_foreignListener = true;
        m_notAskedReason = tr("%1 is held by another user").arg(QDir::toNativeSeparators(m_serverPath));
        return false;
    }
    socket.write(ComeForward);
    const bool sent = socket.waitForBytesWritten(ConnectTimeoutMs);
    if (!sent)
        m_notAskedReason = socket.errorString();
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::onConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!trusted(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == ComeForward)
                emit comeForwardRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read(); // what came with the connection
    }
}

QString SingleInstance::lockProblem(const LanguageTable &texts) const {
    if (!m_noLock)
        return {};
    if (m_heldByOther)
        return texts[TextId::RunningCopyLockHeld].arg(QDir::toNativeSeparators(m_lock.fileName()));
    return FolderAccess::writeFailure(texts, m_dataDir)
        .value_or(texts[TextId::RunningCopyLockFile].arg(QDir::toNativeSeparators(m_lock.fileName())));
}
