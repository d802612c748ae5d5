#include "image/CreateBin.h"

#include "checks/ConfigCheck.h"
#include "files/AtomicFile.h"
#include "image/ImageLoader.h"
#include "image/ImageWriter.h"
#include "settings/AppPaths.h"

bool buildDeviceImage(const QString &parGenFile, const QString &accessFile, QByteArray *image,
                      QString *error) {
    // Built afresh every time: nothing survives from an earlier rebuild.
    DeviceImage deviceImage;
    ImageBuffer buffer;
    resetImage(deviceImage);
    clearAccessEntries(deviceImage);
    if (!loadCommSettings(deviceImage, parGenFile, error) || !loadAccessList(deviceImage, accessFile, error))
        return false;
    writeAccessEntries(deviceImage, buffer);
    writeParameters(deviceImage, buffer);
    *image = buffer.bytes();
    return true;
}

bool buildDeviceImage(const AppPaths &paths, QByteArray *image, QString *error) {
    return buildDeviceImage(paths.parGenFile(), paths.accessFile(), image, error);
}

bool buildDeviceImage(const AppPaths &paths, const ConfigFileBytes &read, QByteArray *image, QString *error) {
    DeviceImage deviceImage;
    ImageBuffer buffer;
    resetImage(deviceImage);
    clearAccessEntries(deviceImage);
    const QString parGen = paths.parGenFile();
    const QString access = paths.accessFile();
    const bool comm = read.parGenRead
                          ? loadCommSettingsRead(deviceImage, read.parGen, read.parGenAbsent, parGen, error)
                          : loadCommSettings(deviceImage, parGen, error);
    if (!comm ||
        !(read.accessRead ? loadAccessListRead(deviceImage, read.access, read.accessAbsent, access, error)
                          : loadAccessList(deviceImage, access, error)))
        return false;
    writeAccessEntries(deviceImage, buffer);
    writeParameters(deviceImage, buffer);
    *image = buffer.bytes();
    return true;
}

bool saveDeviceImage(const QString &path, const QByteArray &image, bool createFolder, QString *error) {
    AtomicFileOptions options;
    options.ownerOnly = true;
    options.createParentDir = createFolder;
    return writeFileAtomically(path, image, options, error);
}

bool saveDeviceImage(const AppPaths &paths, const QByteArray &image, QString *error) {
    return saveDeviceImage(paths.bankBinFile(), image, true, error);
}
