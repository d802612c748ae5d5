#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per data folder (the folder of Oxlen.xml): the first copy holds a lock file
// there and listens on a local socket; a later copy finds the lock, asks the first one to come
// forward and ends. A lock left by a copy that crashed is taken over (its process is gone).
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True for the first copy, which now holds the lock and listens. False when another copy holds
    // it; that copy has been asked to come forward. A lock that cannot be made at all (a folder
    // that cannot be written) does not keep the program from running: true.
    [[nodiscard]] bool claim();

    [[nodiscard]] static QString lockFileName() { return QStringLiteral("talvencfg.lock"); }
    // The local socket's name for a data folder: the same folder gives the same name.
    [[nodiscard]] static QString serverName(const QString &dataDir);

signals:
    // A later copy was started: the window should come forward.
    void comeForwardRequested();

private:
    void onConnection();

    QString m_dataDir;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
