#include "image/CreateBin.h"

#include "common/AppPaths.h"
#include "common/AtomicFile.h"
#include "image/ImageLoader.h"
#include "image/ImageWriter.h"

bool Create_Bin(const QString &parGenFile, const QString &accessFile, QByteArray *image, QString *error) {
    // Built afresh every time: nothing survives from an earlier rebuild.
    DeviceImage deviceImage;
    ImageBuffer buffer;
    Reset_Image(deviceImage);
    Clear_Access(deviceImage);
    if (!Load_ParGen(deviceImage, parGenFile, error) || !Load_wMBus_Access(deviceImage, accessFile, error))
        return false;
    Write_Access(deviceImage, buffer);
    Write_Param(deviceImage, buffer);
    *image = buffer.bytes();
    return true;
}

bool Create_Bin(const AppPaths &paths, QByteArray *image, QString *error) {
    return Create_Bin(paths.ParGen_File, paths.Access_File, image, error);
}

QString Save_Bin(const QString &path, const QByteArray &image, bool createFolder) {
    AtomicFileOptions options;
    options.ownerOnly = true;
    options.createParentDir = createFolder;
    return writeFileAtomically(path, image, options);
}

QString Save_Bin(const AppPaths &paths, const QByteArray &image) {
    return Save_Bin(paths.bankBinFile(), image, true);
}
