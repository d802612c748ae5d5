/*
 * Reaches serial ports through a table of functions taken from a module loaded at run time, and
 * puts failures into the user's language. All ports share the one loaded module, whose result,
 * good or bad, is kept from the first use on. A port owns the handle the module's open gave it;
 * null means closed. Opening tells apart a missing, a busy and a forbidden port, while a failure
 * in reading or writing is told as a port that has gone.
 */
#include "listen/SerialPort.h"

#include "base/Error.h"
#include "listen/SerialFunctions.h"
#include "texts/TextId.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Either functions is set and error is empty, or functions is null and error says why.
struct LoadedModule {
    const SerialFunctions *functions = nullptr;
    QString error;
};

QString &moduleFolder() {
    static QString folder;
    return folder;
}

// Loaded once, on first use, and kept for the rest of the process.
const LoadedModule &loadedModule() {
    // The static runs the lambda once, even when two threads come first together. A failed load is
    // kept as well: it is not tried again until the program restarts.
    static const LoadedModule loaded = [] {
        LoadedModule result;
        const QString folder =
            moduleFolder().isEmpty()
                ? QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(SerialModuleFolder))
                : moduleFolder();
        const QString path = QDir(folder).filePath(QLatin1String(SerialModuleName));
        // Destroying a QLibrary does not unload it, so the functions stay valid after this local
        // object is gone.
        QLibrary library(path);
        if (!library.load()) {
            result.error =
                QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), library.errorString());
            return result;
        }
        // A missing symbol gives a null entry and ends in the same refusal as a table of another
        // version.
        const auto entry = reinterpret_cast<SerialFunctionsEntry>(library.resolve(SerialFunctionsSymbol));
        const SerialFunctions *functions = entry ? entry() : nullptr;
        if (!functions || functions->version != SerialFunctionsVersion) {
            result.error =
                QStringLiteral("%1 (not this program's version)").arg(QDir::toNativeSeparators(path));
            return result;
        }
        result.functions = functions;
        return result;
    }();
    return loaded;
}

constexpr size_t ReasonSize = 512;

bool accessible(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && info.isReadable() && info.isWritable();
}

} // namespace

QString serialFailureMessage(const LanguageTable &texts, int failure, const QString &path,
                             const QString &reason, bool accessible) {
    TextId id = TextId::ListenPortFailed;
    switch (failure) {
    case SerialNotFound:
        id = TextId::ListenPortNotFound;
        break;
    case SerialNoRights:
    case SerialBusy:
        // The module reports a busy port and missing rights alike as SerialNoRights. With
        // accessible true that becomes "busy", with false "no rights"; SerialBusy is "busy" either
        // way.
        id = failure == SerialBusy || accessible ? TextId::ListenPortBusy : TextId::ListenPortNoRights;
        break;
    case SerialGone:
        id = TextId::ListenPortGone;
        break;
    default:
        break;
    }
    // Both arguments go in with one call, so a "%2" inside the path is not taken for a place to
    // fill.
    return texts[id].arg(QDir::toNativeSeparators(path), reason);
}

void SerialPort::setModuleFolder(const QString &folder) {
    // loadedModule reads the folder once; a call after that changes nothing.
    moduleFolder() = folder;
}

bool SerialPort::available(QString *error) {
    const LoadedModule &module = loadedModule();
    return module.functions
               ? true
               : failWith(error, LanguageTable::english()[TextId::ListenSerialMissing].arg(module.error));
}

bool SerialPort::open(const QString &path, int baud, QString *error, const LanguageTable &texts) {
    // The old port is let go first, so a refused opening leaves this object closed.
    close();
    const LoadedModule &module = loadedModule();
    if (!module.functions)
        return failWith(error, texts[TextId::ListenSerialMissing].arg(module.error));
    int32_t failure = SerialOk;
    char reason[ReasonSize] = {};
    m_handle = module.functions->open(path.toUtf8().constData(), baud, &failure, reason, ReasonSize);
    if (!m_handle)
        return failWith(
            error, serialFailureMessage(texts, failure, path, QString::fromUtf8(reason), accessible(path)));
    // Kept for the messages of read and write, which are not given the path.
    m_path = path;
    return true;
}

bool SerialPort::read(QByteArray *bytes, int timeoutMs, QString *error, const LanguageTable &texts) {
    if (!m_handle)
        return failWith(error, serialFailureMessage(texts, SerialGone, m_path, QString(), false));
    char buffer[4096];
    int32_t failure = SerialOk;
    char reason[ReasonSize] = {};
    // A handle exists only if the module was loaded, so functions needs no check here; write and
    // close rely on the same.
    const int32_t got = loadedModule().functions->read(m_handle, buffer, sizeof buffer, timeoutMs, &failure,
                                                       reason, ReasonSize);
    if (got < 0) {
        // Whatever failed while open, the port is of no more use: it is told as gone.
        return failWith(error,
                        serialFailureMessage(texts, SerialGone, m_path, QString::fromUtf8(reason), false));
    }
    // After a timeout got is 0: nothing is appended and the read still counts as good. One call
    // brings at most 4096 bytes.
    bytes->append(buffer, got);
    return true;
}

bool SerialPort::write(QByteArrayView bytes, QString *error, const LanguageTable &texts) {
    if (!m_handle)
        return failWith(error, serialFailureMessage(texts, SerialGone, m_path, QString(), false));
    int32_t failure = SerialOk;
    char reason[ReasonSize] = {};
    if (loadedModule().functions->write(m_handle, bytes.data(), int32_t(bytes.size()), 2000, &failure, reason,
                                        ReasonSize) != 1)
        return failWith(error,
                        serialFailureMessage(texts, SerialGone, m_path, QString::fromUtf8(reason), false));
    return true;
}

void SerialPort::close() {
    // The check also keeps the destructor of a port never opened from loading the module. Setting
    // null below makes a second close do nothing.
    if (m_handle)
        loadedModule().functions->close(m_handle);
    m_handle = nullptr;
}

QList<SerialPort::Entry> SerialPort::availablePorts(QString *error) {
    QList<Entry> ports;
    const LoadedModule &module = loadedModule();
    if (!module.functions) {
        (void)failWith(error, LanguageTable::english()[TextId::ListenSerialMissing].arg(module.error));
        return ports;
    }
    // The first call asks for the length; the 1024 spare bytes leave room for ports plugged in
    // before the second call fills the buffer.
    QByteArray text(int(module.functions->listPorts(nullptr, 0)) + 1024, '\0');
    module.functions->listPorts(text.data(), size_t(text.size()));
    // Taking the buffer as a C string drops the unused zeros at its end. The newline after the
    // last port leaves an empty piece, skipped below.
    for (const QByteArray &line : QByteArray(text.constData()).split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        ports.append(
            {QString::fromUtf8(line.left(tab)), tab < 0 ? QString() : QString::fromUtf8(line.mid(tab + 1))});
    }
    return ports;
}
