// Prints how long a device image rebuild takes, and the ratios that show how close it is to the
// cost of its input alone:
//   - in process, a configuration with 32 keyed meters, against merely reading its two files;
//   - a batch of 1,000 configurations built and written as bin/bank.bin by one
//     `talvencfg-cli image build` call, timed as a whole process, per configuration (and the same
//     in process, with one wait for the disk and with one wait per configuration);
//   - the same with 10,000 configurations, per configuration against the batch of 1,000, and the
//     peak memory of both;
//   - the whole `talvencfg-cli image build` process against a minimal Qt program that reads the
//     same two files (bench_read_files), and against the minimal safe program that also saves the
//     3,072 bytes with QSaveFile, waited for on the disk and renamed (bench_save_image), run
//     alternately, on the disk and on /dev/shm;
//   - the peak memory of the command.
// Usage: bench_image [PATH_TO_TALVENCFG_CLI]
//        bench_image --in-process N [--build-only]
//                     (only N in-process builds and N file readings, for callgrind or a heap count)
//        bench_image --batch-folders DIR N
//                     (only writes N configurations DIR/c0 ... for strace or callgrind of the command)
//        bench_image --peak-of PROGRAM [ARGUMENT...]
//                     (only runs PROGRAM and prints its peak resident memory in KiB)
#include "comm/CommSettings.h"
#include "image/CreateBin.h"
#include "image/DeviceImageBatch.h"
#include "image/ImageLoader.h"
#include "meters/AccessList.h"
#include "settings/AppPaths.h"
#include "tests/oracle/DomReaders.h"
#include "xml/XmlFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double medianMicroseconds(const QList<qint64> &nanoseconds) {
    QList<double> values;
    for (const qint64 n : nanoseconds)
        values.append(double(n) / 1000.0);
    return median(values);
}

QList<AccessRow> keyedMeters() {
    QList<AccessRow> rows;
    for (int i = 0; i < 32; ++i) {
        AccessRow row;
        row[AccessEnable] = QStringLiteral("Y");
        row[AccessManufacturerId] = QStringLiteral("0x%1").arg(0x2C00 + i, 4, 16, QLatin1Char('0'));
        row[AccessAddress] = QString::number(12345600 + i);
        row[AccessVersion] = QStringLiteral("$1");
        row[AccessDeviceType] = QStringLiteral("7");
        for (int k = 0; k < AccessKeyBytes; ++k)
            row[AccessKey1 + k] = QStringLiteral("0x%1").arg((i * 16 + k) & 0xFF, 2, 16, QLatin1Char('0'));
        row[AccessKeyEnable] = QStringLiteral("Y");
        row[AccessMnemonic] = QStringLiteral("Meter %1, floor %2").arg(i + 1).arg(i / 4);
        rows.append(row);
    }
    return rows;
}

bool writeConfiguration(const QString &dir) {
    CommSettings settings;
    settings.wmbusMode = 1;
    settings.gatewayEnabled = true;
    return settings.save(dir + QStringLiteral("/ParGen.xml"), nullptr) &&
           saveAccessList(dir + QStringLiteral("/wMBus_Access.xml"), keyedMeters(), nullptr);
}

// Kept out of line so that a callgrind profile shows each as one function.
[[gnu::noinline]] bool buildOnce(const QString &parGen, const QString &access, QByteArray *image,
                                 QString *error) {
    return buildDeviceImage(parGen, access, image, error);
}

// The same build with the document-tree readers the program used before, for comparison.
[[gnu::noinline]] bool buildWithTreeOnce(const QString &parGen, const QString &access, QString *error) {
    QByteArray parGenBytes, accessBytes;
    if (!XmlFile::readBounded(parGen, &parGenBytes, error) ||
        !XmlFile::readBounded(access, &accessBytes, error))
        return false;
    DeviceImage image;
    resetImage(image);
    clearAccessEntries(image);
    return DomReaders::loadCommSettings(image, parGenBytes, parGen, error) &&
           DomReaders::loadAccessList(image, accessBytes, access, error);
}

[[gnu::noinline]] qsizetype readFilesOnce(const QString &parGen, const QString &access) {
    qsizetype total = 0;
    for (const QString &path : {parGen, access}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            total += file.readAll().size();
    }
    return total;
}

// Writes `count` configurations base/c0 ... with the given files and an empty bin folder.
QList<AppPaths> batchFolders(const QString &base, int count, const QString &parGen, const QString &access) {
    QList<AppPaths> batch;
    for (int i = 0; i < count; ++i) {
        AppPaths paths;
        paths.projectDir = base + QStringLiteral("/c%1").arg(i);
        if (!QDir().mkpath(paths.projectDir + QStringLiteral("/bin")) ||
            !QFile::copy(parGen, paths.parGenFile()) || !QFile::copy(access, paths.accessFile()))
            return {};
        batch.append(paths);
    }
    return batch;
}

// Builds every configuration and writes its bank.bin in process, one saveDeviceImage() each;
// microseconds per configuration.
double eachSavedMicroseconds(const QList<AppPaths> &batch) {
    QByteArray image;
    QElapsedTimer timer;
    timer.start();
    for (const AppPaths &paths : batch) {
        if (!buildDeviceImage(paths, &image, nullptr) || !saveDeviceImage(paths, image, nullptr))
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1000.0 / batch.size();
}

// The same with one DeviceImageBatch: one wait for the disk for all.
double batchSavedMicroseconds(const QList<AppPaths> &batch) {
    QByteArray image;
    QElapsedTimer timer;
    timer.start();
    DeviceImageBatch images;
    for (const AppPaths &paths : batch) {
        if (!buildDeviceImage(paths, &image, nullptr) || !images.add(paths, image, nullptr))
            return -1;
    }
    for (const AtomicFileBatch::Result &result : images.commit()) {
        if (!result.ok)
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1000.0 / batch.size();
}

// Runs the program and gives its peak resident memory in KiB, or -1 (posix_spawn, wait4).
long spawnPeak(char **argv) {
    // Its report would mix with ours.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The same, measured from a small process of its own (this program with --peak-of, before any of
// its work): a process started from this one, grown by the configurations it wrote, would count
// this one's memory as its own (the system keeps the largest of a process's images across exec).
long peakKibibytes(const QString &program, const QStringList &arguments) {
    QProcess launcher;
    launcher.start(QCoreApplication::applicationFilePath(),
                   QStringList{QStringLiteral("--peak-of"), program} + arguments);
    if (!launcher.waitForFinished(300000) || launcher.exitCode() != 0)
        return -1;
    bool ok = false;
    const long peak = launcher.readAllStandardOutput().trimmed().toLong(&ok);
    return ok ? peak : -1;
}

qint64 runProcess(const QString &program, const QStringList &arguments, int timeoutMs = 30000) {
    QProcess run;
    QElapsedTimer timer;
    timer.start();
    run.start(program, arguments);
    run.waitForFinished(timeoutMs);
    const qint64 elapsed = timer.nsecsElapsed();
    return run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 ? elapsed : -1;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 2 && std::strcmp(argv[1], "--peak-of") == 0) {
        std::printf("%ld\n", spawnPeak(argv + 2));
        return 0;
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString access = dir.filePath(QStringLiteral("wMBus_Access.xml"));
    if (!writeConfiguration(dir.path())) {
        out << "cannot write the configuration\n";
        return 1;
    }
    QByteArray image;
    QString error;

    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--batch-folders")) {
        const int count = args.at(3).toInt();
        if (batchFolders(args.at(2), count, parGen, access).size() != count) {
            out << "cannot write the configurations in " << args.at(2) << '\n';
            return 1;
        }
        out << count << " configurations in " << args.at(2) << '\n';
        return 0;
    }
    if (args.size() > 2 && args.at(1) == QLatin1String("--in-process")) {
        const int runs = args.at(2).toInt();
        qsizetype read = 0;
        for (int i = 0; i < runs; ++i) {
            if (!buildOnce(parGen, access, &image, &error))
                return 1;
            if (args.size() < 4 || args.at(3) != QLatin1String("--build-only"))
                read += readFilesOnce(parGen, access);
        }
        out << runs << " builds and file readings; " << read << " bytes read\n";
        return 0;
    }

    // In process: the build, and the two files merely read into memory, alternately.
    QList<qint64> builds, reads;
    QElapsedTimer timer;
    for (int i = 0; i < 5000; ++i) {
        timer.start();
        const bool ok = buildOnce(parGen, access, &image, &error);
        builds.append(timer.nsecsElapsed());
        if (!ok) {
            out << "the image build failed: " << error << '\n';
            return 1;
        }
        timer.start();
        const qsizetype bytes = readFilesOnce(parGen, access);
        reads.append(timer.nsecsElapsed());
        if (bytes == 0)
            return 1;
    }
    const double build = medianMicroseconds(builds);
    const double read = medianMicroseconds(reads);
    out << "image build in process, 32 keyed meters: median " << build << " us over " << builds.size()
        << " runs (target under 50 us)\n";
    QList<qint64> trees;
    for (int i = 0; i < 500; ++i) {
        timer.start();
        if (!buildWithTreeOnce(parGen, access, &error))
            return 1;
        trees.append(timer.nsecsElapsed());
    }
    out << "the same with the document-tree readers (loaders only, no image written): median "
        << medianMicroseconds(trees) << " us; tree / stream = " << medianMicroseconds(trees) / build << '\n';
    out << "reading the two files into memory: median " << read << " us; build / read = " << build / read
        << " (target at most 3)\n";

    const QString binDir = QCoreApplication::applicationDirPath();
    const QString cli = args.size() > 1 ? args.at(1) : binDir + QStringLiteral("/../program/talvencfg-cli");
    const QString baseline = binDir + QStringLiteral("/bench_read_files");
    const QString safeBaseline = binDir + QStringLiteral("/bench_save_image");
    if (!QFileInfo(cli).isExecutable() || !QFileInfo(baseline).isExecutable() ||
        !QFileInfo(safeBaseline).isExecutable()) {
        out << "talvencfg-cli or bench_read_files not found (" << cli << ", " << baseline
            << "); give the path of talvencfg-cli as the argument\n";
        return 1;
    }
    // A batch of 1,000 configurations, each built and written as its bin/bank.bin: on the disk of
    // the temporary folder, and on a memory file system where there is one (no wait for the disk).
    // The command is timed as a whole process, start-up included; in process, the same batch with
    // one wait for the disk (as the command does) and with one wait per configuration. Then 10,000,
    // whose cost per configuration should be that of 1,000.
    for (const QString &base : {dir.path(), QStringLiteral("/dev/shm")}) {
        double perConfigurationOf1000 = 0;
        for (const int count : {1000, 10000}) {
            QTemporaryDir batchDir(base + QStringLiteral("/bench_image-XXXXXX"));
            if (!batchDir.isValid())
                continue;
            const QList<AppPaths> batch = batchFolders(batchDir.path(), count, parGen, access);
            if (batch.isEmpty()) {
                out << "cannot write the configurations in " << batchDir.path() << '\n';
                return 1;
            }
            QStringList batchArguments = {QStringLiteral("image"), QStringLiteral("build")};
            for (const AppPaths &paths : batch)
                batchArguments.append(paths.projectDir);
            // The first call makes every bank.bin (and every lock file); the later ones replace them.
            QList<qint64> calls;
            for (int i = 0; i < (count > 1000 ? 4 : 6); ++i) {
                const qint64 elapsed = runProcess(cli, batchArguments, 300000);
                if (elapsed < 0) {
                    out << "the batch command failed in " << batchDir.path() << '\n';
                    return 1;
                }
                calls.append(elapsed);
            }
            const double first = double(calls.takeFirst()) / 1000.0;
            const double perCall = medianMicroseconds(calls);
            out << "batch of " << batch.size() << " configurations in " << base
                << ", one talvencfg-cli image build call, bank.bin written: " << perCall / batch.size()
                << " us per configuration replacing bank.bin (median of " << calls.size() << " calls of "
                << perCall / 1000.0 << " ms), " << first / batch.size()
                << " us making it (first call); target under 100 us\n";
            const long batchPeak = peakKibibytes(cli, batchArguments);
            out << "  peak memory of the call: " << batchPeak / 1024.0 << " MiB (target under 15 MiB)";
            if (count == 1000)
                perConfigurationOf1000 = perCall / batch.size();
            else if (perConfigurationOf1000 > 0)
                out << "; per configuration / the batch of 1,000: "
                    << perCall / batch.size() / perConfigurationOf1000 << " (target at most 1.1)";
            out << '\n';
            if (count > 1000)
                continue; // the in-process lines for 1,000 say the same
            const double inBatch = batchSavedMicroseconds(batch);
            const double eachSaved = eachSavedMicroseconds(batch);
            if (inBatch < 0 || eachSaved < 0) {
                out << "the batch failed in " << batchDir.path() << '\n';
                return 1;
            }
            out << "  the same in process: one wait for the disk " << inBatch
                << " us, one wait per configuration " << eachSaved << " us per configuration\n";
        }
    }

    const QStringList cliArguments = {QStringLiteral("image"), QStringLiteral("build"), dir.path()};
    const QStringList baselineArguments = {parGen, access};

    // The whole process against the minimal program, alternately, so that both see the same load: on
    // the disk of the temporary folder, and on a memory file system where there is one, which shows
    // the command without its wait for the disk (the yardstick writes nothing).
    const auto compare = [&](const QString &configDir, const QString &where) {
        const QStringList command = {QStringLiteral("image"), QStringLiteral("build"), configDir};
        const QStringList files = {configDir + QStringLiteral("/ParGen.xml"),
                                   configDir + QStringLiteral("/wMBus_Access.xml")};
        // The safe yardstick writes its image beside the configuration's, as the command does.
        const QStringList save = files + QStringList{configDir + QStringLiteral("/bin/bench_save_image.bin")};
        QList<qint64> cliRuns, baselineRuns, safeRuns;
        QList<double> ratios, safeRatios;
        for (int i = 0; i < 41; ++i) {
            const qint64 c = runProcess(cli, command);
            const qint64 b = runProcess(baseline, files);
            const qint64 s = runProcess(safeBaseline, save);
            if (c < 0 || b < 0 || s < 0)
                return false;
            cliRuns.append(c);
            baselineRuns.append(b);
            safeRuns.append(s);
            ratios.append(double(c) / double(b));
            safeRatios.append(double(c) / double(s));
        }
        out << "talvencfg-cli image build" << where << ", whole process: median "
            << medianMicroseconds(cliRuns) / 1000.0
            << " ms; minimal Qt program reading the two files: median "
            << medianMicroseconds(baselineRuns) / 1000.0 << " ms; median ratio " << median(ratios) << " over "
            << ratios.size() << " pairs (target at most 1.15)\n";
        out << "  against the minimal safe program (the same reading, 3,072 bytes saved with QSaveFile, "
               "synced and renamed): median "
            << medianMicroseconds(safeRuns) / 1000.0 << " ms; median ratio " << median(safeRatios)
            << " (target at most 1.05)\n";
        return true;
    };
    if (!compare(dir.path(), QString())) {
        out << "a process failed\n";
        return 1;
    }
    if (QTemporaryDir memoryDir(QStringLiteral("/dev/shm/bench_image-XXXXXX")); memoryDir.isValid()) {
        if (!writeConfiguration(memoryDir.path()) ||
            !compare(memoryDir.path(), QStringLiteral(" in /dev/shm"))) {
            out << "a process failed in " << memoryDir.path() << '\n';
            return 1;
        }
    }

    const long peak = peakKibibytes(cli, cliArguments);
    const long peakBaseline = peakKibibytes(baseline, baselineArguments);
    out << "peak memory: talvencfg-cli image build " << peak / 1024.0 << " MiB (target under 15 MiB), "
        << "minimal program " << peakBaseline / 1024.0 << " MiB\n";
    return 0;
}
