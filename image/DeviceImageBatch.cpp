#include "image/DeviceImageBatch.h"

#include "settings/AppPaths.h"

// The meter keys are secrets: owner-only, as saveDeviceImage() writes them.
DeviceImageBatch::DeviceImageBatch() : m_files({.ownerOnly = true, .createParentDir = true}) {}

bool DeviceImageBatch::add(const AppPaths &paths, const QByteArray &image, QString *error) {
    return m_files.add(paths.bankBinFile(), image, error);
}

AtomicFileBatch::Item DeviceImageBatch::item(const AppPaths &paths, const QByteArray &image) {
    return {paths.bankBinFile(), image};
}

QList<AtomicFileBatch::Result> DeviceImageBatch::addAll(const QList<AtomicFileBatch::Item> &items) {
    return m_files.addAll(items);
}

QList<AtomicFileBatch::Result> DeviceImageBatch::commit() {
    return m_files.commit();
}

void DeviceImageBatch::failStepForTesting(AtomicFileBatch::Step step, const QString &path) {
    m_files.failStepForTesting(step, path);
}
