// The readers of a configuration's files and of the program settings as they meet them on disk: any
// bytes in ParGen.xml, wMBus_Access.xml and Oxlen.xml, each possibly missing, a file, a link to a
// file, a dangling link, a link to itself, a folder or a pipe. Checked: only a name with no entry
// is absent (the defaults, an empty list, a file never saved); every other name that cannot be read
// is refused, the refusal naming the file; a readable one reads as its bytes do; Oxlen.xml gives
// the defaults with a reason exactly when it is there and cannot be taken.
#include "checks/ConfigCheck.h"
#include "comm/CommSettings.h"
#include "image/CreateBin.h"
#include "meters/AccessList.h"
#include "settings/AppPaths.h"
#include "settings/ProgramSettings.h"
#include "texts/LanguageTable.h"
#include "xml/XmlFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>

namespace {

enum class Shape { Missing, Regular, LinkToRegular, DanglingLink, LinkLoop, Folder, Pipe, Count };

// Says which check failed before the trap, for the input that a run leaves behind.
void checkAt(bool condition, int line) {
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_config_files.cpp:%d: check failed\n", line);
    __builtin_trap();
}
#define check(condition) checkAt((condition), __LINE__)

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

void place(const QString &path, Shape shape, const QByteArray &bytes) {
    const QString name = QFileInfo(path).fileName();
    switch (shape) {
    case Shape::Missing:
    case Shape::Count:
        break;
    case Shape::Regular:
        writeBytes(path, bytes);
        break;
    case Shape::LinkToRegular:
        writeBytes(path + QStringLiteral(".target"), bytes);
        check(QFile::link(name + QStringLiteral(".target"), path));
        break;
    case Shape::DanglingLink:
        check(QFile::link(QStringLiteral("gone/") + name, path));
        break;
    case Shape::LinkLoop:
        check(QFile::link(name, path));
        break;
    case Shape::Folder:
        check(QDir().mkdir(path));
        break;
    case Shape::Pipe:
        check(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        break;
    }
}

bool readable(Shape shape) {
    return shape == Shape::Regular || shape == Shape::LinkToRegular;
}

// A refusal that names the file, as every reader's must.
bool names(const QString &error, const QString &path) {
    return error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": "));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    if (!dir.isValid() || size < 4)
        return 0;
    const QString folder = dir.path() + QStringLiteral("/Plant");
    QDir(folder).removeRecursively();
    check(QDir().mkpath(folder));

    // Bytes 0-1: the shapes; bytes 2-3: where the settings' bytes end and the list's begin, and
    // the list's and Oxlen.xml's (a quarter each of the rest at most, the rest Oxlen.xml's).
    const int count = int(Shape::Count);
    const Shape shapes[3] = {Shape(data[0] % count), Shape((data[0] / count) % count),
                             Shape(data[1] % count)};
    const size_t rest = size - 4;
    const size_t first = qMin<size_t>(rest, data[2]);
    const size_t second = qMin<size_t>(rest - first, data[3]);
    const char *bytesAt = reinterpret_cast<const char *>(data + 4);
    const QByteArray bytes[3] = {QByteArray(bytesAt, qsizetype(first)),
                                 QByteArray(bytesAt + first, qsizetype(second)),
                                 QByteArray(bytesAt + first + second, qsizetype(rest - first - second))};

    AppPaths paths = AppPaths::fromFolders(dir.path(), dir.path());
    paths.projectDir = folder;
    const QString files[3] = {paths.parGenFile(), paths.accessFile(), folder + QStringLiteral("/Oxlen.xml")};
    for (int i = 0; i < 3; ++i)
        place(files[i], shapes[i], bytes[i]);
    for (int i = 0; i < 3; ++i)
        check(XmlFile::isAbsent(files[i]) == (shapes[i] == Shape::Missing));

    // Set Communication's reader.
    CommSettings settings;
    QString error;
    const bool settingsRead = CommSettings::read(files[0], &settings, &error);
    if (shapes[0] == Shape::Missing) {
        check(settingsRead && settings == CommSettings::defaults());
    } else if (readable(shapes[0])) {
        CommSettings fromBytes;
        check(settingsRead == CommSettings::fromXml(bytes[0], &fromBytes, nullptr));
        check(settingsRead ? settings == fromBytes : names(error, files[0]));
    } else {
        check(!settingsRead && names(error, files[0]));
    }

    // wM-Bus Access's reader.
    QList<AccessRow> rows;
    error.clear();
    const bool listRead = readAccessList(files[1], &rows, &error);
    if (shapes[1] == Shape::Missing) {
        check(listRead && rows.isEmpty());
    } else if (readable(shapes[1])) {
        QList<AccessRow> fromBytes;
        check(listRead == accessListFromXml(bytes[1], &fromBytes, nullptr) && rows == fromBytes);
        check(listRead || names(error, files[1]));
    } else {
        check(!listRead && rows.isEmpty() && names(error, files[1]));
    }

    // The check of the whole configuration: a name that cannot be read is a failure of its file,
    // and only a missing ParGen.xml is one never saved.
    const LanguageTable &texts = LanguageTable::english();
    const QList<ConfigFailure> failures = configurationFailures(paths, texts);
    const QString neverSaved =
        texts[TextId::ConfigNotSaved].arg(stepTitle(texts, ConfigFailure::Step::SetCommunication));
    bool saidNeverSaved = false;
    bool saidSettings = false;
    bool saidList = false;
    for (const ConfigFailure &failure : failures) {
        saidNeverSaved = saidNeverSaved || failure.message == neverSaved;
        saidSettings = saidSettings || failure.file == QLatin1String("ParGen.xml");
        saidList = saidList || failure.file == QLatin1String("wMBus_Access.xml");
    }
    check(saidNeverSaved == (shapes[0] == Shape::Missing));
    if (!readable(shapes[0]))
        check(saidSettings);
    if (!readable(shapes[1]) && shapes[1] != Shape::Missing)
        check(saidList);

    // The image build: a name that cannot be read stops it; every failure names its file (the
    // settings are read first, so an unreadable ParGen.xml is the one named).
    QByteArray image;
    error.clear();
    const bool built = buildDeviceImage(files[0], files[1], &image, &error);
    const bool unreadable[2] = {!readable(shapes[0]) && shapes[0] != Shape::Missing,
                                !readable(shapes[1]) && shapes[1] != Shape::Missing};
    check(!(unreadable[0] || unreadable[1]) || !built);
    check(built || error.contains(QDir::toNativeSeparators(files[0])) ||
          error.contains(QDir::toNativeSeparators(files[1])));
    check(!unreadable[0] || error.contains(QDir::toNativeSeparators(files[0])));
    check(!built || image.size() == 3072);

    // The program settings: the defaults with a reason when the file is there and cannot be taken.
    QString problem = QStringLiteral("not cleared");
    const ProgramSettings program = ProgramSettings::read(files[2], &problem);
    if (shapes[2] == Shape::Missing) {
        check(problem.isEmpty() && program == ProgramSettings());
    } else if (readable(shapes[2])) {
        QString parseError;
        check(program == ProgramSettings::fromXml(bytes[2], &parseError) && problem == parseError);
        check(program == ProgramSettings::fromXml(bytes[2]));
        check(problem.isEmpty() || program == ProgramSettings());
    } else {
        check(!problem.isEmpty() && program == ProgramSettings());
    }
    return 0;
}
