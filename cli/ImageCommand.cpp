#include "cli/CliCommand.h"
#include "settings/AppPaths.h"
#include "files/BoundedFile.h"
#include "base/ParallelFor.h"
#include "image/CreateBin.h"
#include "image/DecodedImage.h"
#include "image/DeviceImage.h"
#include "image/DeviceImageBatch.h"
#include "image/ImageLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

QString dotted(const std::array<quint8, 4> &o) {
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

QString hex(quint64 value, int digits) {
    return QStringLiteral("0x") +
           QString::number(value, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

QString keyBytes(const std::array<quint8, 16> &key) {
    QStringList parts;
    for (const quint8 b : key)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString modeText(const DecodedImage &d) {
    return QStringLiteral("%1 (%2)")
        .arg(d.modeCode)
        .arg(d.modeName.isEmpty() ? QStringLiteral("no mode") : d.modeName);
}

QString channelText(const DecodedImage &d) {
    return QStringLiteral("%1 (%2)")
        .arg(d.radioChannel)
        .arg(d.radioChannelName.isEmpty() ? QStringLiteral("not a channel") : d.radioChannelName);
}

QString verdict(const DecodedImage &d) {
    return d.checksumOk() ? QStringLiteral("checksum OK") : QStringLiteral("checksum WRONG");
}

void printText(const QString &path, const DecodedImage &d, bool showKeys) {
    QTextStream &out = Cli::out();
    out << "file: " << QDir::toNativeSeparators(path) << '\n';
    if (!d.sizeOk) {
        out << "size: " << d.size << " bytes, not " << ImageLayout::Size << ": not a device image\n";
        return;
    }
    out << "device IP: " << dotted(d.ip) << '\n';
    out << "subnet mask: " << dotted(d.mask) << '\n';
    out << "gateway: " << (d.gatewayUsed ? dotted(d.gateway) : QStringLiteral("not used")) << '\n';
    out << "port: " << d.port << '\n';
    out << "port copy: " << d.port2 << (d.port2 == d.port ? "" : " (differs from the port)") << '\n';
    out << "IP Companion: " << dotted(d.ipCompanion) << '\n';
    out << "mode code: " << modeText(d) << '\n';
    out << "radio channel: " << channelText(d) << '\n';
    out << "filter: " << d.filter << '\n';
    out << "RSSI: " << onOff(d.rssi) << ", LQI: " << onOff(d.lqi) << ", length: " << onOff(d.length)
        << " (options " << hex(d.options, 2) << ")\n";
    out << "access count: " << d.accessCount
        << (d.accessCount > MeterAccessEntries ? " (more than the 32 entries)" : "") << '\n';
    for (const DecodedMeter &m : d.meters) {
        out << "meter " << (m.entry + 1) << ": manufacturer id " << hex(m.manufacturerId, 4) << ", address "
            << hex(m.address, 8) << ", version " << m.version << ", device type " << m.deviceType << ", key "
            << (m.keyEnable ? "set" : "none");
        if (showKeys)
            out << " [" << keyBytes(m.key) << ']';
        out << '\n';
    }
    for (const int entry : d.strayEntries)
        out << "entry " << (entry + 1) << " is not empty though the access count ends before it\n";
    for (const ReservedDifference &r : d.reservedDifferences)
        out << "reserved byte at offset " << r.offset << ": " << hex(r.actual, 2) << ", expected "
            << hex(r.expected, 2) << '\n';
    out << "checksum: stored " << d.storedChecksum << ", computed " << d.computedChecksum << ": "
        << verdict(d) << '\n';
}

void printJson(const QString &path, const DecodedImage &d, bool showKeys) {
    QJsonObject o;
    o[QStringLiteral("file")] = path;
    o[QStringLiteral("size")] = qint64(d.size);
    o[QStringLiteral("sizeOk")] = d.sizeOk;
    if (d.sizeOk) {
        o[QStringLiteral("ip")] = dotted(d.ip);
        o[QStringLiteral("mask")] = dotted(d.mask);
        o[QStringLiteral("gateway")] = d.gatewayUsed ? QJsonValue(dotted(d.gateway)) : QJsonValue();
        o[QStringLiteral("port")] = d.port;
        o[QStringLiteral("portCopy")] = d.port2;
        o[QStringLiteral("ipCompanion")] = dotted(d.ipCompanion);
        o[QStringLiteral("modeCode")] = d.modeCode;
        o[QStringLiteral("mode")] = d.modeName.isEmpty() ? QJsonValue() : QJsonValue(d.modeName);
        o[QStringLiteral("radioChannel")] = d.radioChannel;
        o[QStringLiteral("radioChannelText")] =
            d.radioChannelName.isEmpty() ? QJsonValue() : QJsonValue(d.radioChannelName);
        o[QStringLiteral("filter")] = d.filter;
        o[QStringLiteral("options")] = d.options;
        o[QStringLiteral("rssi")] = d.rssi;
        o[QStringLiteral("lqi")] = d.lqi;
        o[QStringLiteral("length")] = d.length;
        o[QStringLiteral("accessCount")] = d.accessCount;
        QJsonArray meters;
        for (const DecodedMeter &m : d.meters) {
            QJsonObject jm;
            jm[QStringLiteral("entry")] = m.entry + 1;
            jm[QStringLiteral("manufacturerId")] = hex(m.manufacturerId, 4);
            jm[QStringLiteral("address")] = hex(m.address, 8);
            jm[QStringLiteral("version")] = m.version;
            jm[QStringLiteral("deviceType")] = m.deviceType;
            jm[QStringLiteral("key")] = m.keyEnable ? QStringLiteral("set") : QStringLiteral("none");
            if (showKeys)
                jm[QStringLiteral("keyBytes")] = keyBytes(m.key);
            meters.append(jm);
        }
        o[QStringLiteral("meters")] = meters;
        QJsonArray stray;
        for (const int entry : d.strayEntries)
            stray.append(entry + 1);
        o[QStringLiteral("strayEntries")] = stray;
        QJsonArray reserved;
        for (const ReservedDifference &r : d.reservedDifferences)
            reserved.append(QJsonObject{{QStringLiteral("offset"), r.offset},
                                        {QStringLiteral("actual"), r.actual},
                                        {QStringLiteral("expected"), r.expected}});
        o[QStringLiteral("reservedDifferences")] = reserved;
        o[QStringLiteral("storedChecksum")] = qint64(d.storedChecksum);
        o[QStringLiteral("computedChecksum")] = qint64(d.computedChecksum);
    }
    o[QStringLiteral("checksumOk")] = d.checksumOk();
    Cli::out() << QJsonDocument(o).toJson(QJsonDocument::Indented);
}

int build(const QString &config, const QString &outputFile) {
    AppPaths paths;
    QString error;
    if (!Cli::resolveConfiguration(config, &paths, &error))
        return Cli::fail(QStringLiteral("image build: %1").arg(error), Cli::ExitCode::Failed);
    // Written into the configuration, bank.bin is built from one state of both files; an image
    // written elsewhere only reads the configuration, which may then be read-only.
    ConfigLock lock(paths.projectDir);
    if (outputFile.isEmpty() && !Cli::lockConfiguration(&lock))
        return Cli::ExitCode::Failed;
    QByteArray image;
    if (!buildDeviceImage(paths, &image, &error))
        return Cli::fail(QStringLiteral("%1: %2").arg(config, error), Cli::ExitCode::Failed);
    const QString target = outputFile.isEmpty() ? paths.bankBinFile() : outputFile;
    const bool saved = outputFile.isEmpty() ? saveDeviceImage(paths, image, &error)
                                            : saveDeviceImage(outputFile, image, false, &error);
    if (!saved)
        return Cli::fail(QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(target), error),
                         Cli::ExitCode::Failed);
    Cli::out() << "wrote " << QDir::toNativeSeparators(target) << Qt::endl;
    return Cli::ExitCode::Done;
}

// At most this many configurations are locked and written at once: each held lock keeps a file
// open, and a process may open only so many.
constexpr qsizetype BatchChunk = 256;

// The same folder, however it was named.
QString folderKey(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

// Locks the configurations of a batch, each folder once (a folder named twice is one writer),
// in the order of their paths so that two batches never wait for each other crosswise. All share
// one wait for other writers. Returns the reason for each folder (folderKey()) not locked.
QHash<QString, QString> lockAll(const std::vector<const AppPaths *> &configurations,
                                std::vector<std::unique_ptr<ConfigLock>> *locks) {
    std::map<QString, QString> folders; // folderKey() -> folder
    for (const AppPaths *paths : configurations)
        folders.emplace(folderKey(paths->projectDir), paths->projectDir);
    QHash<QString, QString> refused;
    const auto deadline = std::chrono::steady_clock::now() + ConfigLock::CommandWait;
    for (const auto &[key, folder] : folders) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto lock = std::make_unique<ConfigLock>(folder);
        if (QString error;
            lock->lock(std::max(left, std::chrono::milliseconds(0)), &error) != ConfigLock::Result::Locked)
            refused.insert(key, error);
        locks->push_back(std::move(lock));
    }
    return refused;
}

// Several configurations: each is built whatever became of the ones before (on every core, the
// builds being independent), and every image is written beside its bank.bin; then one wait for
// the disk puts them all in place. The lines come in the order of the configurations, as one
// build after the other would print them. Each configuration is locked from reading to writing.
int buildChunk(const QStringList &configs) {
    struct Outcome {
        AppPaths paths;
        QByteArray image;
        QString failure;
        bool added = false;
    };
    std::vector<Outcome> outcomes(configs.size());
    (void)Cli::appPaths(); // made once, before the threads read it
    // A thread pays for itself after a few builds.
    const int helpers =
        int(std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, outcomes.size() / 16));
    parallelFor(outcomes.size(), helpers, [&](size_t i) {
        Outcome &outcome = outcomes[i];
        if (QString error; !Cli::resolveConfiguration(configs.at(qsizetype(i)), &outcome.paths, &error))
            outcome.failure = QStringLiteral("image build: %1").arg(error);
    });
    std::vector<const AppPaths *> resolved;
    for (const Outcome &outcome : outcomes) {
        if (outcome.failure.isEmpty())
            resolved.push_back(&outcome.paths);
    }
    std::vector<std::unique_ptr<ConfigLock>> locks;
    const QHash<QString, QString> refused = lockAll(resolved, &locks);
    for (Outcome &outcome : outcomes) {
        if (outcome.failure.isEmpty())
            outcome.failure = refused.value(folderKey(outcome.paths.projectDir));
    }
    parallelFor(outcomes.size(), helpers, [&](size_t i) {
        Outcome &outcome = outcomes[i];
        if (QString error;
            outcome.failure.isEmpty() && !buildDeviceImage(outcome.paths, &outcome.image, &error))
            outcome.failure = QStringLiteral("%1: %2").arg(configs.at(qsizetype(i)), error);
    });

    DeviceImageBatch batch;
    QList<AtomicFileBatch::Item> items;
    std::vector<Outcome *> built;
    for (Outcome &outcome : outcomes) {
        if (!outcome.failure.isEmpty())
            continue;
        items.append(DeviceImageBatch::item(outcome.paths, outcome.image));
        built.push_back(&outcome);
        outcome.image.clear();
    }
    const QList<AtomicFileBatch::Result> added = batch.addAll(items);
    items.clear();
    for (size_t i = 0; i < built.size(); ++i) {
        const AtomicFileBatch::Result &r = added.at(qsizetype(i));
        built[i]->added = r.ok;
        if (!r.ok)
            built[i]->failure =
                QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(r.path), r.error);
    }
    const QList<AtomicFileBatch::Result> written = batch.commit();
    qsizetype nextResult = 0;
    int result = Cli::ExitCode::Done;
    for (const Outcome &outcome : outcomes) {
        QString failure = outcome.failure;
        if (outcome.added) {
            const AtomicFileBatch::Result &r = written.at(nextResult++);
            if (!r.ok)
                failure =
                    QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(r.path), r.error);
        }
        if (failure.isEmpty()) {
            Cli::out() << "wrote " << QDir::toNativeSeparators(outcome.paths.bankBinFile()) << '\n';
        } else {
            result = Cli::fail(failure, Cli::ExitCode::Failed);
        }
    }
    Cli::out().flush();
    return result;
}

int buildSeveral(const QStringList &configs) {
    int result = Cli::ExitCode::Done;
    for (qsizetype first = 0; first < configs.size(); first += BatchChunk) {
        if (const int chunk = buildChunk(configs.mid(first, BatchChunk)); chunk != Cli::ExitCode::Done)
            result = chunk;
    }
    return result;
}

int show(const QString &path, bool json, bool showKeys) {
    // A device image is 3072 bytes; a wrong size is shown, but a device or a huge file is not read.
    constexpr qint64 Limit = 64 * 1024;
    QByteArray bytes;
    if (QString error; !BoundedFile::readFileNamed(path, Limit, &bytes, &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    const DecodedImage decoded = DecodedImage::decode(bytes);
    if (json)
        printJson(path, decoded, showKeys);
    else
        printText(path, decoded, showKeys);
    return decoded.checksumOk() ? Cli::ExitCode::Done : Cli::ExitCode::Failed;
}

} // namespace

namespace Cli {

int imageBuild(const Invocation &invocation) {
    // One configuration waits for its own file only; a batch waits for the disk once.
    if (invocation.arguments.size() == 1)
        return build(invocation.arguments.constFirst(), invocation.value(Options::Output));
    return buildSeveral(invocation.arguments);
}

int imageShow(const Invocation &invocation) {
    return show(invocation.arguments.constFirst(), invocation.isSet(Options::Json),
                invocation.isSet(Options::ShowKeys));
}

} // namespace Cli
