#include "image/PreparedImage.h"

#include "config/ConfigLock.h"
#include "files/FolderAccess.h"
#include "image/CreateBin.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"
#include "texts/TextId.h"

#include <QFileInfo>

namespace {

PreparedImage failed(PreparedImage::Outcome outcome, const QString &error, const QString &message) {
    PreparedImage result;
    result.outcome = outcome;
    result.error = error;
    result.message = message;
    return result;
}

} // namespace

PreparedImage prepareDeviceImage(const AppPaths &paths, std::chrono::milliseconds lockWait,
                                 const LanguageTable &texts) {
    // From the checks to bank.bin no other program changes the configuration: the image is built
    // from the state that was checked.
    ConfigLock lock(paths.projectDir);
    QString error;
    switch (lock.lock(lockWait, &error, texts)) {
    case ConfigLock::Result::Locked:
        break;
    case ConfigLock::Result::Busy: {
        PreparedImage result = failed(PreparedImage::Outcome::Busy, error, {});
        result.holder = lock.holder();
        result.message =
            texts[TextId::ConfigBusy].arg(result.holder.isEmpty() ? QStringLiteral("?") : result.holder);
        return result;
    }
    case ConfigLock::Result::Failed:
        return failed(PreparedImage::Outcome::LockFailed, error, error);
    }
    // Both dialogs' checks first: a configuration they would not save is never built or sent. The
    // build takes the files as the checks read them.
    ConfigFileBytes read;
    if (QList<ConfigFailure> failures = configurationFailures(paths, texts, &read); !failures.isEmpty()) {
        const QString text = configFailureText(texts, failures.constFirst());
        PreparedImage result = failed(PreparedImage::Outcome::Refused, text, text);
        result.failures = std::move(failures);
        return result;
    }
    QByteArray image;
    if (!buildDeviceImage(paths, read, &image, &error))
        return failed(PreparedImage::Outcome::BuildFailed, error, error);
    if (!saveDeviceImage(paths, image, &error)) {
        // The window names the folder that could not take bank.bin, with the system's reason.
        const QString binDir = QFileInfo(paths.bankBinFile()).absolutePath();
        return failed(
            PreparedImage::Outcome::WriteFailed, error,
            FolderAccess::message(texts, binDir, FolderAccess::writeFailure(texts, binDir).value_or(error)));
    }
    return {};
}
