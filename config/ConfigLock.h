#pragma once

#include "texts/LanguageTable.h"

#include <QString>

#include <chrono>
#include <functional>

// One writer per configuration. Every program that reads a configuration's files in order to
// change them (talvencfg-cli's writing commands, the windows' OK, the building of bank.bin) holds
// this lock on the configuration folder from the reading to the writing, so that no change made
// by another program in between is lost. The lock is a file in the folder naming its holder's
// program, process and host. On Unix the file carries an flock() lock, which the system drops when
// its process ends; on Windows a byte of the file is locked with LockFileEx(), which the system
// drops in the same way. On both the file is kept when the lock goes (making and removing it per
// lock would cost a batch two changes of every folder), and what it names is read as the holder
// only while it is locked. (A lock file taken over once its process is gone would wait for the
// disk on every lock, which a batch of a thousand configurations pays a thousand times, and read
// an empty or half-written file as held.) The lock file is opened without following a link or
// waiting on a pipe, and only a regular file is taken: anything else at its name, or a file this
// user may not open, is refused with a message that names it (and its owner) and says what to do.
class ConfigLock {
public:
    enum class Result { Locked, Busy, Failed };

    explicit ConfigLock(const QString &configDir);
    // Releases the lock when held.
    ~ConfigLock();
    ConfigLock(const ConfigLock &) = delete;
    ConfigLock &operator=(const ConfigLock &) = delete;

    // Waits at most `wait` for the lock.
    //   Locked: held now; the temporary files that earlier writers of this folder left behind
    //           (killed between writing and renaming) have been removed, since no writer of the
    //           folder can be running while we hold the lock.
    //   Busy:   another program held it all the while; *error names it (see holder()).
    //   Failed: no lock could be made in the folder, or what has the lock file's name is no lock
    //           file this user may take (a link, a pipe, a folder, a file they may not open);
    //           *error says why, naming the file and its owner.
    [[nodiscard]] Result lock(std::chrono::milliseconds wait, QString *error,
                              const LanguageTable &texts = LanguageTable::english());
    void unlock();
    [[nodiscard]] bool isLocked() const;

    // Called once by lock(), on its thread, when it finds the lock held and begins to wait.
    void setWaitingHook(std::function<void()> hook) { m_waiting = std::move(hook); }

    // Who holds the lock, as "talvencfg-cli, PID 1234, host"; empty when that cannot be read.
    // Reads at most HolderBytes of the file, and only of a regular file.
    [[nodiscard]] QString holder() const;
    static constexpr int HolderBytes = 512;

    [[nodiscard]] static QString fileName() { return QStringLiteral("talvencfg-config.lock"); }

    // How long a command of talvencfg-cli and a window wait for another writer to finish (a
    // writer holds the lock for milliseconds; a window must not freeze for long).
    static constexpr std::chrono::milliseconds CommandWait{10'000};
    static constexpr std::chrono::milliseconds WindowWait{2'000};

private:
    void removeStaleTemporaries() const;

    QString m_dir;
    std::function<void()> m_waiting;
#if defined(Q_OS_UNIX)
    QString m_path;
    int m_fd = -1;
#else
    QString m_path;
    void *m_handle = nullptr; // the lock file's HANDLE while held
#endif
};
