#pragma once

#include "files/AtomicFile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QString>

// Writes many files with the guarantees of writeFileAtomically() (after a crash, a power cut or a
// full disk each file holds either its old content or the whole new one), but waits for the disk
// once per batch instead of once per file:
//   - add() writes a file's data to a temporary file beside it and reads it back;
//   - commit() makes the data of every added file durable at once, renames each into place and
//     then makes the renames durable.
// A file that fails at any step keeps its previous content and leaves no temporary file behind;
// the other files of the batch go on. For one file alone writeFileAtomically() is the better
// choice: waiting for a whole file system may wait for data that is not ours.
class AtomicFileBatch {
public:
    // The steps a file goes through, named for failStepForTesting().
    enum class Step { Write, ReadBack, SyncData, Rename };

    struct Result {
        QString path;
        bool ok = false;
        QString error; // why the file was not written, or why its rename may not be durable
    };

    explicit AtomicFileBatch(AtomicFileOptions options = {});
    // Removes the temporary files of files added but never committed.
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch &) = delete;
    AtomicFileBatch &operator=(const AtomicFileBatch &) = delete;

    // Writes `data` to a temporary file beside `path` and checks it by reading it back. False with
    // the reason in *error when that failed (then nothing of it remains); true: commit() takes it.
    [[nodiscard]] bool add(const QString &path, const QByteArray &data, QString *error);

    // add() for many files at once, on several threads when there are many (creating files is
    // most of a batch's time on a journalling file system). One result for each item, in order;
    // the accepted ones are taken by commit() in that order, as if added one after the other.
    struct Item {
        QString path;
        QByteArray data;
    };
    [[nodiscard]] QList<Result> addAll(const QList<Item> &items);

    // Makes the added files durable and puts them in place: one result for each file add()
    // accepted, in the order added. Afterwards the batch is empty and can be used again.
    [[nodiscard]] QList<Result> commit();

    // Test-facing: the given step fails for the file `path` as if the system had refused it.
    void failStepForTesting(Step step, const QString &path);

private:
    struct Pending {
        QString path;
        QString temporaryPath;
        quint64 device = 0; // the file system holding the file (POSIX)
        QString error;      // empty while the file is on its way
    };

    // add()'s work without touching the batch, so that it can run on several threads.
    [[nodiscard]] bool prepare(const QString &path, const QByteArray &data, Pending *pending,
                               QString *error) const;
    [[nodiscard]] QFileDevice::Permissions keptPermissions(const QString &path) const;
    [[nodiscard]] bool injectedFault(Step step, const QString &path, QString *error) const;
    void syncData();
    void renameIntoPlace();
    void syncRenames();

    AtomicFileOptions m_options;
    QList<Pending> m_pending;
    QHash<QString, Step> m_faults;
};
