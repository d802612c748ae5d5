#include "checks/ConfigCheck.h"
#include "cli/CliCommand.h"
#include "config/ConfigFolder.h"
#include "files/BoundedFile.h"
#include "image/CreateBin.h"
#include "image/DecodedImage.h"
#include "image/DeviceImage.h"
#include "image/ImageBuildBatch.h"
#include "image/ImageLayout.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <memory>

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

// Each failure of the dialogs' checks of `config`: a warning, or with `strict` an error. True
// when there was none.
bool reportCheckFailures(const QString &config, const QList<ConfigFailure> &failures, bool strict) {
    for (const ConfigFailure &failure : failures) {
        Cli::out().flush();
        Cli::err() << "talvencfg-cli: " << (strict ? "" : "warning: ") << config << ": " << failure.file
                   << ": " << Cli::shown(failure.message) << '\n';
    }
    Cli::err().flush();
    return failures.isEmpty();
}

int build(const AppPaths &program, const QString &config, const QString &outputFile, bool strict) {
    AppPaths paths;
    QString error;
    if (!resolveConfiguration(program, config, &paths, &error))
        return Cli::fail(QStringLiteral("image build: %1").arg(error), Cli::ExitCode::Failed);
    // Written into the configuration, bank.bin is built from one state of both files; an image
    // written elsewhere only reads the configuration, which may then be read-only.
    ConfigLock lock(paths.projectDir);
    if (outputFile.isEmpty() && !Cli::lockConfiguration(&lock))
        return Cli::ExitCode::Failed;
    // The image is the files' as they are; what Update Device would refuse is said (--strict: refused).
    // The build takes the files as the checks read them.
    ConfigFileBytes read;
    if (!reportCheckFailures(config, configurationFailures(paths, LanguageTable::english(), &read), strict) &&
        strict)
        return Cli::fail(QStringLiteral("%1: not built: the dialogs' checks refuse it").arg(config),
                         Cli::ExitCode::Failed);
    QByteArray image;
    if (!buildDeviceImage(paths, read, &image, &error))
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

// Several configurations (ImageBuildBatch): a line for each, in the order given.
int buildSeveral(const AppPaths &program, const QStringList &configs, bool strict) {
    const ImageBuildBatch batch(program, ConfigLock::CommandWait,
                                strict ? ImageBuildBatch::Checks::Refuse : ImageBuildBatch::Checks::Warn);
    int result = Cli::ExitCode::Done;
    (void)batch.build(configs, [&](const QString &config, const ImageBuildBatch::Result &outcome) {
        (void)reportCheckFailures(config, outcome.checkFailures, strict);
        if (outcome.written())
            Cli::out() << "wrote " << QDir::toNativeSeparators(outcome.bankBinFile) << '\n';
        else
            result = Cli::fail(outcome.failure, Cli::ExitCode::Failed);
    });
    Cli::out().flush();
    return result;
}

// The file `given` names, or when there is none such the bin/bank.bin of the configuration it names.
QString imageFile(const AppPaths &program, const QString &given) {
    if (const QFileInfo info(given); info.exists() && !info.isDir())
        return given;
    AppPaths paths;
    if (QString error; resolveConfiguration(program, given, &paths, &error))
        return paths.bankBinFile();
    return given;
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
    const bool strict = invocation.isSet(Options::Strict);
    if (invocation.arguments.size() == 1)
        return build(invocation.paths, invocation.arguments.constFirst(), invocation.value(Options::Output),
                     strict);
    return buildSeveral(invocation.paths, invocation.arguments, strict);
}

int imageShow(const Invocation &invocation) {
    return show(imageFile(invocation.paths, invocation.arguments.constFirst()),
                invocation.isSet(Options::Json), invocation.isSet(Options::ShowKeys));
}

} // namespace Cli
