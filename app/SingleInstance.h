#pragma once

#include "texts/LanguageTable.h"

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One running copy per data folder (the folder of Oxlen.xml): the first copy holds a lock file
// there and listens on a local socket; a later copy finds the lock, asks the first one to come
// forward and ends. A lock left by a copy that crashed is taken over (its process is gone).
// The socket lies where only its user can create it (serverPath), and each side believes the
// other only when it runs as the same user. Only a copy of this user that answers keeps a later
// one out: a lock whose holder does not answer (a process that got a crashed copy's number,
// another user's copy in a shared folder) is stale or foreign, and the later copy runs unguarded.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,          // this copy holds the lock and listens
        AlreadyRunning, // another copy runs; cameForward() tells whether it took the request
        NoLock,         // no lock can be made or trusted (lockProblem()); this copy runs unguarded
    };

    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or finds the copy that holds it and asks it to come forward. When no copy
    // answers, it waits a few seconds for the lock before it gives up. Where no lock can be made, a
    // copy that answers on the socket still counts as running.
    [[nodiscard]] Claim claim();
    // After AlreadyRunning: a listener of this user took the request to come forward.
    [[nodiscard]] bool cameForward() const { return m_cameForward; }
    // After AlreadyRunning without cameForward(): why the running copy could not be asked.
    [[nodiscard]] QString notAskedReason() const { return m_notAskedReason; }
    // After NoLock: the system's reason, in the language of `texts` (known only once the window is
    // made, after the claim).
    [[nodiscard]] QString lockProblem(const LanguageTable &texts = LanguageTable::english()) const;

    [[nodiscard]] static QString lockFileName() { return QStringLiteral("talvencfg.lock"); }
    // The local socket for a data folder, as a full path: in the user's runtime folder when it is
    // private to the user, else in the data folder; empty when neither fits a socket address.
    [[nodiscard]] static QString serverPath(const QString &dataDir);
    // Test-facing: the user whose peers are believed (this process's effective user unless set).
    void setTrustedUser(uint uid) { m_trustedUser = uid; }

signals:
    // A later copy was started: the window should come forward.
    void comeForwardRequested();
    // In claim(): the lock is held and no copy answered, so the claim now waits a few seconds for
    // it. The tests let go of a lock at this moment, rather than after a guessed delay.
    void waitingForLock();

private:
    void listen(bool removeStale);
    [[nodiscard]] bool askToComeForward();
    [[nodiscard]] bool trusted(const QLocalSocket &socket) const;
    void onConnection();

    QString m_dataDir;
    QString m_serverPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    uint m_trustedUser = 0;
    bool m_cameForward = false;
    QString m_notAskedReason;
    bool m_noLock = false;
    bool m_heldByOther = false; // the lock is held, but not by a copy that answers
    bool m_foreignListener = false; // a listener of another user is on the socket's path
};
