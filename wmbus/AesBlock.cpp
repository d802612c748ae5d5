#include "wmbus/AesBlock.h"

#include "base/Error.h"
#include "wmbus/AesFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <atomic>

namespace {

std::atomic<const AesFunctions *> linkedFunctions{nullptr};

struct LoadedModule {
    const AesFunctions *functions = nullptr;
    QString error;
};

// Loaded once, on first use, and kept loaded for the rest of the process.
const LoadedModule &loadedModule() {
    static const LoadedModule loaded = [] {
        LoadedModule result;
        const QString path =
            QDir(QCoreApplication::applicationDirPath())
                .filePath(QLatin1String(AesModuleFolder) + u'/' + QLatin1String(AesModuleName));
        QLibrary library(path);
        const auto reason = [&](const QString &why) {
            return QStringLiteral("AES for encrypted telegrams is not available: the module %1 %2")
                .arg(QDir::toNativeSeparators(path), why);
        };
        if (!library.load()) {
            result.error = reason(QStringLiteral("could not be loaded (%1)").arg(library.errorString()));
            return result;
        }
        const auto entry = reinterpret_cast<AesFunctionsEntry>(library.resolve(AesFunctionsSymbol));
        const AesFunctions *functions = entry ? entry() : nullptr;
        if (!functions || functions->version != AesFunctionsVersion || !functions->cbcDecrypt ||
            !functions->ctr) {
            result.error = reason(QStringLiteral("is not the one of this program's version"));
            return result;
        }
        result.functions = functions;
        return result;
    }();
    return loaded;
}

const AesFunctions *aesFunctions() {
    if (const AesFunctions *linked = linkedFunctions.load(std::memory_order_acquire))
        return linked;
    return loadedModule().functions;
}

using Operation = int (*)(const uint8_t *, const uint8_t *, const uint8_t *, size_t, uint8_t *);

std::optional<QByteArray> run(Operation AesFunctions::*operation, const AesKey &key, const AesIv &iv,
                              QByteArrayView data) {
    const AesFunctions *functions = aesFunctions();
    if (!functions || data.size() > (1 << 20))
        return std::nullopt;
    QByteArray out(data.size(), Qt::Uninitialized);
    if ((functions->*operation)(key.data(), iv.data(), reinterpret_cast<const uint8_t *>(data.data()),
                                size_t(data.size()), reinterpret_cast<uint8_t *>(out.data())) != 1)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<QByteArray> aes128CbcDecrypt(const AesKey &key, const AesIv &iv, QByteArrayView data) {
    if (data.size() % 16 != 0)
        return std::nullopt;
    return run(&AesFunctions::cbcDecrypt, key, iv, data);
}

std::optional<QByteArray> aes128Ctr(const AesKey &key, const AesIv &iv, QByteArrayView data) {
    return run(&AesFunctions::ctr, key, iv, data);
}

bool aesAvailable(QString *error) {
    if (linkedFunctions.load(std::memory_order_acquire))
        return true;
    const LoadedModule &module = loadedModule();
    return module.functions ? true : failWith(error, module.error);
}

void useLinkedAes(const AesFunctions *functions) {
    linkedFunctions.store(functions, std::memory_order_release);
}
