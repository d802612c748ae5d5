// Prints how long a device image rebuild takes: in process for a configuration with 32 keyed meters,
// and as a whole `talvencfg-cli image build` process.
// Usage: bench_image [PATH_TO_TALVENCFG_CLI]
#include "comm/CommSettings.h"
#include "image/CreateBin.h"
#include "meters/AccessList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

double medianMicroseconds(QList<qint64> nanoseconds) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds.at(nanoseconds.size() / 2)) / 1000.0;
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

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString access = dir.filePath(QStringLiteral("wMBus_Access.xml"));
    CommSettings settings;
    settings.wmbusMode = 1;
    settings.gatewayEnabled = true;
    if (!settings.save(parGen, nullptr) || !saveAccessList(access, keyedMeters(), nullptr)) {
        out << "cannot write the configuration\n";
        return 1;
    }

    QByteArray image;
    QString error;
    QList<qint64> inProcess;
    QElapsedTimer timer;
    for (int i = 0; i < 2000; ++i) {
        timer.start();
        const bool ok = buildDeviceImage(parGen, access, &image, &error);
        inProcess.append(timer.nsecsElapsed());
        if (!ok) {
            out << "Create_Bin failed: " << error << '\n';
            return 1;
        }
    }
    out << "Create_Bin, 32 keyed meters: median " << medianMicroseconds(inProcess) << " us over "
        << inProcess.size() << " runs (target under 50 us)\n";

    const QString cli =
        argc > 1 ? QString::fromLocal8Bit(argv[1])
                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../program/talvencfg-cli");
    if (!QFileInfo(cli).isExecutable()) {
        out << "talvencfg-cli not found at " << cli << "; give its path as the argument\n";
        return 1;
    }
    QList<qint64> process;
    for (int i = 0; i < 30; ++i) {
        QProcess run;
        timer.start();
        run.start(cli, {QStringLiteral("image"), QStringLiteral("build"), dir.path()});
        run.waitForFinished(30000);
        process.append(timer.nsecsElapsed());
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            out << "image build failed: " << run.readAllStandardError() << '\n';
            return 1;
        }
    }
    out << "talvencfg-cli image build, whole process: median " << medianMicroseconds(process) / 1000.0
        << " ms over " << process.size() << " runs (target under 10 ms)\n";
    return 0;
}
