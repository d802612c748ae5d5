#include "image/ImageBuildBatch.h"

#include "base/ParallelFor.h"
#include "config/ConfigFolder.h"
#include "config/ConfigLock.h"
#include "image/CreateBin.h"
#include "image/DeviceImageBatch.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// The same folder, however it was named (through links too): its file system and node where the
// system tells them (one stat() instead of reading every link on the way), else its canonical path.
QString folderKey(const QString &folder) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0)
        return QStringLiteral("%1:%2").arg(qulonglong(info.st_dev)).arg(qulonglong(info.st_ino));
#endif
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

QString writeFailure(const AtomicFileBatch::Result &result) {
    return QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(result.path), result.error);
}

// Locks the configurations of a group, each folder once (a folder named twice is one writer), in
// the order of their folderKey() so that two batches never wait for each other crosswise. All share one
// wait for other writers. Returns the reason for each folder (folderKey()) not locked.
// `configurations` holds each one's folderKey() and folder.
QHash<QString, QString> lockAll(const std::vector<std::pair<QString, QString>> &configurations,
                                std::chrono::milliseconds wait,
                                std::vector<std::unique_ptr<ConfigLock>> *held) {
    std::map<QString, QString> folders; // folderKey() -> folder
    for (const auto &[key, folder] : configurations)
        folders.emplace(key, folder);
    QHash<QString, QString> refused;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (const auto &[key, folder] : folders) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto lock = std::make_unique<ConfigLock>(folder);
        if (QString error;
            lock->lock(std::max(left, std::chrono::milliseconds(0)), &error) != ConfigLock::Result::Locked)
            refused.insert(key, error);
        held->push_back(std::move(lock));
    }
    return refused;
}

} // namespace

ImageBuildBatch::ImageBuildBatch(const AppPaths &program, std::chrono::milliseconds lockWait, Checks checks)
    : m_program(program), m_lockWait(lockWait), m_checks(checks) {}

bool ImageBuildBatch::build(const QStringList &configs, const Report &report) const {
    bool all = true;
    for (qsizetype first = 0; first < configs.size(); first += GroupSize) {
        if (!buildGroup(configs.mid(first, GroupSize), report))
            all = false;
    }
    return all;
}

bool ImageBuildBatch::buildGroup(const QStringList &configs, const Report &report) const {
    struct Outcome {
        AppPaths paths;
        QString key; // folderKey() of its folder, asked once (it reads every link on the way)
        QByteArray image;
        QString failure;
        QList<ConfigFailure> checkFailures;
        bool added = false;
    };
    std::vector<Outcome> outcomes(configs.size());
    // A thread pays for itself after a few builds.
    const int helpers =
        int(std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, outcomes.size() / 16));
    parallelFor(outcomes.size(), helpers, [&](size_t i) {
        Outcome &outcome = outcomes[i];
        if (QString error; !resolveConfiguration(m_program, configs.at(qsizetype(i)), &outcome.paths, &error))
            outcome.failure = QStringLiteral("image build: %1").arg(error);
        else
            outcome.key = folderKey(outcome.paths.projectDir);
    });
    std::vector<std::pair<QString, QString>> resolved;
    for (const Outcome &outcome : outcomes) {
        if (outcome.failure.isEmpty())
            resolved.emplace_back(outcome.key, outcome.paths.projectDir);
    }
    // Held from the reading of the files until the group has been reported.
    std::vector<std::unique_ptr<ConfigLock>> locks;
    const QHash<QString, QString> refused = lockAll(resolved, m_lockWait, &locks);
    for (Outcome &outcome : outcomes) {
        if (outcome.failure.isEmpty())
            outcome.failure = refused.value(outcome.key);
    }
    parallelFor(outcomes.size(), helpers, [&](size_t i) {
        Outcome &outcome = outcomes[i];
        // The state that is built is the state checked: both under the lock, from one reading.
        ConfigFileBytes read;
        if (outcome.failure.isEmpty() && m_checks != Checks::Skip) {
            outcome.checkFailures = configurationFailures(outcome.paths, LanguageTable::english(), &read);
            if (m_checks == Checks::Refuse && !outcome.checkFailures.isEmpty())
                outcome.failure = QStringLiteral("%1: not built: the dialogs' checks refuse it")
                                      .arg(configs.at(qsizetype(i)));
        }
        if (QString error;
            outcome.failure.isEmpty() && !buildDeviceImage(outcome.paths, read, &outcome.image, &error))
            outcome.failure = QStringLiteral("%1: %2").arg(configs.at(qsizetype(i)), error);
    });

    // Every image is written beside its bank.bin; then one wait for the disk puts them all in place.
    DeviceImageBatch batch;
    QList<AtomicFileBatch::Item> items;
    std::vector<Outcome *> built;
    for (Outcome &outcome : outcomes) {
        if (!outcome.failure.isEmpty())
            continue;
        items.append(DeviceImageBatch::item(outcome.paths, outcome.image));
        built.push_back(&outcome);
        outcome.image.clear();
    }
    const QList<AtomicFileBatch::Result> added = batch.addAll(items);
    items.clear();
    for (size_t i = 0; i < built.size(); ++i) {
        const AtomicFileBatch::Result &r = added.at(qsizetype(i));
        built[i]->added = r.ok;
        if (!r.ok)
            built[i]->failure = writeFailure(r);
    }
    const QList<AtomicFileBatch::Result> written = batch.commit();

    qsizetype nextResult = 0;
    bool all = true;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome &outcome = outcomes[i];
        Result result{.bankBinFile = {}, .failure = outcome.failure, .checkFailures = outcome.checkFailures};
        if (outcome.added) {
            const AtomicFileBatch::Result &r = written.at(nextResult++);
            if (!r.ok)
                result.failure = writeFailure(r);
        }
        if (result.written())
            result.bankBinFile = outcome.paths.bankBinFile();
        else
            all = false;
        report(configs.at(qsizetype(i)), result);
    }
    return all;
}
