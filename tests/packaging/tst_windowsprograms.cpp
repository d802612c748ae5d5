// The Windows programs as Windows sees them: the configurator is a program of the GUI subsystem
// (no console window beside it), the other three of the console subsystem; each carries the
// product's icon and a version block with the project's version. With TALVEN_INSTALLED_PROGRAM_DIR
// set (scripts/test_windows.sh, after the silent install) the installed copy is read too, and its
// programs and DLLs must carry no symbols or debugging sections.
#include "base/ProductInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QtEndian>
#include <QtTest>

#include <optional>

#ifdef Q_OS_WIN
#include <QLibrary>

#include <windows.h>
#endif

namespace {

// What the test reads of a PE file's headers.
struct PeFile {
    quint16 subsystem = 0;
    quint32 symbolCount = 0;
    quint32 resourceSize = 0;
    QStringList sections;
    QStringList imports; // the DLLs it imports from, as named in its import table
};

template <typename T> std::optional<T> readAt(const QByteArray &data, qsizetype at) {
    if (at < 0 || at + qsizetype(sizeof(T)) > data.size())
        return std::nullopt;
    T value{};
    memcpy(&value, data.constData() + at, sizeof(T));
    return qFromLittleEndian(value);
}

std::optional<PeFile> readPe(const QString &path, QString *problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    const std::optional<quint32> pe = readAt<quint32>(data, 0x3c);
    if (!data.startsWith("MZ") || !pe || data.mid(*pe, 4) != QByteArray("PE\0\0", 4)) {
        *problem = QStringLiteral("no PE header");
        return std::nullopt;
    }
    // The COFF header follows the signature, the optional header the COFF header.
    const qsizetype coff = *pe + 4;
    const qsizetype optional = coff + 20;
    const auto sectionCount = readAt<quint16>(data, coff + 2);
    const auto symbolTable = readAt<quint32>(data, coff + 8);
    const auto symbolCount = readAt<quint32>(data, coff + 12);
    const auto optionalSize = readAt<quint16>(data, coff + 16);
    const auto magic = readAt<quint16>(data, optional);
    // PE32+ (0x20b): the data directories start at 112, the resource table is the third.
    if (!sectionCount || !symbolTable || !symbolCount || !optionalSize || magic != quint16(0x20b)) {
        *problem = QStringLiteral("not a 64-bit PE file");
        return std::nullopt;
    }
    PeFile result;
    result.subsystem = readAt<quint16>(data, optional + 68).value_or(0);
    result.symbolCount = *symbolCount;
    result.resourceSize = readAt<quint32>(data, optional + 112 + 2 * 8 + 4).value_or(0);
    const qsizetype sections = optional + *optionalSize;
    for (int i = 0; i < *sectionCount; ++i) {
        if (sections + (i + 1) * 40 > data.size())
            break;
        QByteArray name = data.mid(sections + i * 40, 8);
        name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
        // A name longer than eight characters (".debug_info", ".qtversion") is "/offset" into the
        // string table, which follows the symbols (18 bytes each), and stays when they are stripped.
        if (name.startsWith('/')) {
            const qsizetype at =
                qsizetype(*symbolTable) + qsizetype(*symbolCount) * 18 + name.mid(1).toLongLong();
            const qsizetype end = data.indexOf('\0', at);
            name = *symbolTable != 0 && at < data.size() && end > at ? data.mid(at, end - at) : name;
        }
        result.sections << QString::fromLatin1(name);
    }
    // The import table (the second data directory): one descriptor of 20 bytes a DLL, its name's
    // address at 12, the list ended by a descriptor of zeros. Addresses are the image's, found in
    // the file through the section that holds them.
    const auto fileOffset = [&](quint32 rva) -> qsizetype {
        for (int i = 0; i < *sectionCount; ++i) {
            const qsizetype header = sections + i * 40;
            const quint32 size = readAt<quint32>(data, header + 8).value_or(0);
            const quint32 address = readAt<quint32>(data, header + 12).value_or(0);
            const quint32 raw = readAt<quint32>(data, header + 20).value_or(0);
            if (rva >= address && rva < address + size)
                return qsizetype(raw) + (rva - address);
        }
        return -1;
    };
    const quint32 importRva = readAt<quint32>(data, optional + 112 + 8).value_or(0);
    for (qsizetype at = importRva ? fileOffset(importRva) : -1; at >= 0 && at + 20 <= data.size(); at += 20) {
        const quint32 nameRva = readAt<quint32>(data, at + 12).value_or(0);
        if (nameRva == 0)
            break;
        const qsizetype name = fileOffset(nameRva);
        const qsizetype end = name < 0 ? -1 : data.indexOf('\0', name);
        if (end > name)
            result.imports << QString::fromLatin1(data.mid(name, end - name));
    }
    return result;
}

constexpr quint16 GuiSubsystem = 2;
constexpr quint16 ConsoleSubsystem = 3;

// The build's program folder, and the installed copy's when there is one: label, folder.
QList<std::pair<QString, QString>> programFolders() {
    QList<std::pair<QString, QString>> folders{{QStringLiteral("build"), QStringLiteral(TALVEN_PROGRAM_DIR)}};
    const QString installed = qEnvironmentVariable("TALVEN_INSTALLED_PROGRAM_DIR");
    if (!installed.isEmpty())
        folders.append({QStringLiteral("installed"), installed});
    return folders;
}

#ifdef Q_OS_WIN
// One value of the version block, read as Windows reads it (version.dll, loaded here).
struct VersionBlock {
    QString value(const QString &name) const {
        using Query = BOOL(WINAPI *)(LPCVOID, LPCWSTR, LPVOID *, PUINT);
        const auto query =
            reinterpret_cast<Query>(QLibrary::resolve(QStringLiteral("version"), "VerQueryValueW"));
        const QString key = QStringLiteral("\\StringFileInfo\\040904B0\\") + name;
        void *text = nullptr;
        UINT length = 0;
        if (!query || block.isEmpty() ||
            !query(block.constData(), reinterpret_cast<LPCWSTR>(key.utf16()), &text, &length) || length == 0)
            return {};
        return QString::fromWCharArray(static_cast<const wchar_t *>(text)).left(int(length));
    }
    QByteArray block;
};

VersionBlock versionBlock(const QString &path) {
    using Size = DWORD(WINAPI *)(LPCWSTR, LPDWORD);
    using Info = BOOL(WINAPI *)(LPCWSTR, DWORD, DWORD, LPVOID);
    const auto size =
        reinterpret_cast<Size>(QLibrary::resolve(QStringLiteral("version"), "GetFileVersionInfoSizeW"));
    const auto info =
        reinterpret_cast<Info>(QLibrary::resolve(QStringLiteral("version"), "GetFileVersionInfoW"));
    VersionBlock result;
    if (!size || !info)
        return result;
    const QString native = QDir::toNativeSeparators(path);
    const auto file = reinterpret_cast<LPCWSTR>(native.utf16());
    DWORD ignored = 0;
    const DWORD bytes = size(file, &ignored);
    if (bytes == 0)
        return result;
    result.block.resize(bytes);
    if (!info(file, 0, bytes, result.block.data()))
        result.block.clear();
    return result;
}
#endif

} // namespace

class TestWindowsPrograms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void subsystem_data();
    void subsystem();
    void iconAndVersion_data();
    void iconAndVersion();
    void installedCopyStripped();
};

void TestWindowsPrograms::initTestCase() {
#ifndef Q_OS_WIN
    QSKIP("Linux: the programs are ELF files; the Windows build reads its own .exe files");
#endif
}

void TestWindowsPrograms::subsystem_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("subsystem");
    for (const auto &[in, folder] : programFolders()) {
        QTest::newRow(qPrintable(in + ": talvencfg")) << folder + "/talvencfg.exe" << int(GuiSubsystem);
        for (const char *program : {"talvencfg-cli", "TCP_Talven_Update", "talvengate-sim"})
            QTest::newRow(qPrintable(in + ": " + program))
                << folder + "/" + program + ".exe" << int(ConsoleSubsystem);
    }
}

// The configurator opens no console window, and closing one cannot end it; the command-line
// tool, the updater and the simulator write to the console they are started from.
void TestWindowsPrograms::subsystem() {
    QFETCH(QString, program);
    QFETCH(int, subsystem);
    QString problem;
    const std::optional<PeFile> pe = readPe(program, &problem);
    QVERIFY2(pe, qPrintable(program + ": " + problem));
    QCOMPARE(int(pe->subsystem), subsystem);
}

void TestWindowsPrograms::iconAndVersion_data() {
    QTest::addColumn<QString>("program");
    for (const auto &[in, folder] : programFolders())
        for (const char *program : {"talvencfg", "talvencfg-cli", "TCP_Talven_Update", "talvengate-sim"})
            QTest::newRow(qPrintable(in + ": " + program)) << folder + "/" + program + ".exe";
}

// Explorer, the task bar and a file's properties show the product's icon, name and version.
void TestWindowsPrograms::iconAndVersion() {
    QFETCH(QString, program);
    QString problem;
    const std::optional<PeFile> pe = readPe(program, &problem);
    QVERIFY2(pe, qPrintable(program + ": " + problem));
    QVERIFY2(pe->sections.contains(QStringLiteral(".rsrc")) && pe->resourceSize > 0,
             qPrintable(pe->sections.join(' ')));
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(program);
    const auto file = reinterpret_cast<LPCWSTR>(native.utf16());
    QVERIFY2(ExtractIconExW(file, -1, nullptr, nullptr, 0) >= 1, "no icon");
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    const bool windowIcon = FindResourceW(module, L"IDI_ICON1", RT_GROUP_ICON) != nullptr;
    FreeLibrary(module);
    QVERIFY2(windowIcon, "no icon group IDI_ICON1 (the one Qt gives the windows)");

    const VersionBlock version = versionBlock(program);
    QVERIFY2(!version.block.isEmpty(), "no version block");
    QCOMPARE(version.value(QStringLiteral("ProductName")), ProductInfo::SoftwareCode);
    QCOMPARE(version.value(QStringLiteral("ProductVersion")), ProductInfo::SoftwareVersion);
    QCOMPARE(version.value(QStringLiteral("FileVersion")), ProductInfo::SoftwareVersion);
    QCOMPARE(version.value(QStringLiteral("OriginalFilename")), QFileInfo(program).fileName());
    QVERIFY(!version.value(QStringLiteral("FileDescription")).isEmpty());
    QVERIFY2(version.value(QStringLiteral("LegalCopyright")).startsWith(QLatin1String("Copyright ")),
             qPrintable(version.value(QStringLiteral("LegalCopyright"))));
#endif
}

// The package carries no symbols or debugging sections: half the installed size otherwise.
void TestWindowsPrograms::installedCopyStripped() {
    const QString installed = qEnvironmentVariable("TALVEN_INSTALLED_PROGRAM_DIR");
    if (installed.isEmpty())
        QSKIP("TALVEN_INSTALLED_PROGRAM_DIR is not set (scripts/test_windows.sh sets it after the silent "
              "install)");
    QDirIterator it(installed, {QStringLiteral("*.exe"), QStringLiteral("*.dll")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList read;
    QMultiMap<QString, QString> imported; // DLL (lower case) -> who imports it
    while (it.hasNext()) {
        const QString path = it.next();
        QString problem;
        const std::optional<PeFile> pe = readPe(path, &problem);
        QVERIFY2(pe, qPrintable(path + ": " + problem));
        QVERIFY2(pe->symbolCount == 0,
                 qPrintable(QStringLiteral("%1: %2 symbols").arg(path).arg(pe->symbolCount)));
        for (const QString &section : pe->sections)
            QVERIFY2(!section.startsWith(QLatin1String(".debug")) && !section.startsWith(u'/'),
                     qPrintable(path + ": section " + section));
        read << it.fileName();
        for (const QString &dll : pe->imports)
            imported.insert(dll.toLower(), it.fileName());
    }
    for (const char *binary : {"talvencfg.exe", "talvencfg-cli.exe", "libstdc++-6.dll", "Qt6Core.dll",
                               "Qt6SerialPort.dll", "qwindows.dll"})
        QVERIFY2(read.contains(QLatin1String(binary)), binary);
#ifdef Q_OS_WIN
    // Every DLL a shipped program or module imports is shipped too, or is the system's own.
    wchar_t system[MAX_PATH] = {};
    QVERIFY(GetSystemDirectoryW(system, MAX_PATH) > 0);
    const QDir systemDir(QString::fromWCharArray(system));
    QStringList shipped;
    for (const QString &name : read)
        shipped << name.toLower();
    for (auto it = imported.cbegin(); it != imported.cend(); ++it)
        QVERIFY2(
            shipped.contains(it.key()) || systemDir.exists(it.key()) || it.key().startsWith("api-ms-"),
            qPrintable(QStringLiteral("%1 imports %2, which is not installed").arg(it.value(), it.key())));
#endif
}

QTEST_GUILESS_MAIN(TestWindowsPrograms)
#include "tst_windowsprograms.moc"
