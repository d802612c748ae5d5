#pragma once

#include "files/AtomicFileBatch.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct AppPaths;

// Writes the bin/bank.bin of many configurations as saveDeviceImage() writes one (the bin folder
// created where missing, readable by its owner only, replaced atomically), waiting for the disk
// once for the whole batch rather than once per configuration.
class DeviceImageBatch {
public:
    DeviceImageBatch();

    // Writes the image beside the configuration's bank.bin and reads it back; false with the reason
    // in *error when that failed (the old bank.bin stays). commit() puts it in place.
    [[nodiscard]] bool add(const AppPaths &paths, const QByteArray &image, QString *error);
    // add() for many configurations at once (see AtomicFileBatch::addAll()); item() makes an entry.
    [[nodiscard]] static AtomicFileBatch::Item item(const AppPaths &paths, const QByteArray &image);
    [[nodiscard]] QList<AtomicFileBatch::Result> addAll(const QList<AtomicFileBatch::Item> &items);
    // One result for each image add() accepted, in order; see AtomicFileBatch::commit().
    [[nodiscard]] QList<AtomicFileBatch::Result> commit();

    // Test-facing: the given step fails for the bank.bin at `path`.
    void failStepForTesting(AtomicFileBatch::Step step, const QString &path);

private:
    AtomicFileBatch m_files;
};
