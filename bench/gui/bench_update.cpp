// How live the Update Device window stays: the longest gap between two ticks of a 10 ms timer
// in its window during a 10 s ping of a host that never answers, and during an updater run that
// loses 30% of its datagrams. Runs itself again inside a network namespace of its own (unshare),
// where echo replies on loopback are switched off for the first ping; nothing leaves the machine.
// The updater run takes the window's own road: the device simulator on the namespace's loopback
// address, a ping that finds it, Next, then Update with the shipped placeholder firmware.
#include "session/AppContext.h"
#include "update/ui/StartProgram.h"
#include "image/CreateBin.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The longest gap between ticks of a 10 ms timer while it runs.
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            m_gaps.append(gap);
            m_longest = qMax(m_longest, gap);
            ++m_ticks;
        });
    }
    void start() {
        m_longest = 0;
        m_ticks = 0;
        m_gaps.clear();
        m_clock.start();
        m_timer.start();
    }
    qint64 stop() {
        m_timer.stop();
        return qMax(m_longest, m_clock.elapsed());
    }
    int ticks() const { return m_ticks; }
    // The gap that 99% of the gaps do not exceed: what the window shows apart from rare stalls
    // of a busy machine.
    qint64 percentile99() const {
        QList<qint64> sorted = m_gaps;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted[qsizetype(sorted.size() * 99 / 100)];
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_ticks = 0;
    QList<qint64> m_gaps;
};

// Echo replies on loopback off (a host that never answers) or on again.
bool ignoreEchoes(bool ignore, QString *error) {
    QFile setting(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
    if (!setting.open(QIODevice::WriteOnly) || setting.write(ignore ? "1\n" : "0\n") != 2 ||
        !setting.flush()) {
        *error = QStringLiteral("echo replies cannot be switched %1").arg(ignore ? "off" : "on");
        return false;
    }
    return true;
}

bool prepareNamespace(QString *error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        *error = QStringLiteral("loopback cannot be switched on");
        return false;
    }
    return ignoreEchoes(true, error);
}

// Clicks `button` of `dialog` and runs the event loop until `signal` comes (at most 60 s).
template <typename Signal> bool clickAndWait(UpdateDeviceDialog &dialog, const char *button, Signal signal) {
    QEventLoop wait;
    QObject::connect(&dialog, signal, &wait, &QEventLoop::quit);
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    bool came = false;
    QObject::connect(&dialog, signal, &wait, [&came] { came = true; });
    dialog.findChild<QAbstractButton *>(QLatin1String(button))->click();
    if (!came)
        wait.exec();
    return came;
}

int measure() {
    QTextStream out(stdout);
    QString error;
    if (!prepareNamespace(&error)) {
        out << "cannot measure: " << error << Qt::endl;
        return 1;
    }

    // A program folder with the stand-in updater, the placeholder firmware and one configuration.
    QTemporaryDir dir;
    AppContext ctx;
    ctx.startUp(dir.path());
    ctx.paths.setProject(QStringLiteral("Bench"));
    QFile::copy(QStringLiteral(TALVEN_UPDATER), updaterProgramPath(ctx.paths.programDir));
    QFile::copy(QStringLiteral(TALVEN_FIRMWARE), ctx.paths.firmwareFile());
    QByteArray image;
    if (!buildDeviceImage(ctx.paths, &image, &error) || !saveDeviceImage(ctx.paths, image, &error)) {
        out << "cannot build bank.bin: " << error << Qt::endl;
        return 1;
    }

    UpdateDeviceDialog dialog(ctx, nullptr);
    dialog.show();
    const QStringList octets{QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("1")};
    for (int i = 0; i < 4; ++i)
        dialog.findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i + 1))->setText(octets[i]);
    Heartbeat heartbeat;

    // The ping of a host that never answers.
    QEventLoop wait;
    QObject::connect(&dialog, &UpdateDeviceDialog::pingFinished, &wait, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    heartbeat.start();
    dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Ping"))->click();
    wait.exec();
    const qint64 pingMs = clock.elapsed();
    const qint64 pingGap = heartbeat.stop();
    out << "silent-host ping: " << pingMs << " ms, result \""
        << dialog.findChild<QLabel *>(QStringLiteral("LPing"))->text() << "\", " << heartbeat.ticks()
        << " ticks, longest gap " << pingGap << " ms (target under 50 ms), 99% of gaps within "
        << heartbeat.percentile99() << " ms" << Qt::endl;

    // An updater run against the simulator, losing 30% each way: the simulator on 127.0.0.1:2007
    // of this namespace, answering pings again, found by Ping; then Next and Update.
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(QStringLiteral(TALVEN_SIMULATOR),
                    {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--folder"),
                     dir.filePath(QStringLiteral("device")), QStringLiteral("--drop"), QStringLiteral("30"),
                     QStringLiteral("--seed"), QStringLiteral("3")});
    QByteArray said;
    while (!said.contains("listening on") && simulator.waitForReadyRead(30000))
        said += simulator.readAll();
    const auto ending = qScopeGuard([&simulator] {
        simulator.kill();
        simulator.waitForFinished();
    });
    if (!said.contains("listening on")) {
        out << "cannot measure: the simulator did not start: " << QString::fromLocal8Bit(said) << Qt::endl;
        return 1;
    }
    if (!ignoreEchoes(false, &error) ||
        !clickAndWait(dialog, "Btn_Ping", &UpdateDeviceDialog::pingFinished) || !dialog.deviceFound()) {
        out << "cannot measure: the ping does not find the simulator's address " << error << Qt::endl;
        return 1;
    }
    dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Next"))->click();
    auto *update = dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Update"));
    if (!update->isVisible()) {
        out << "cannot measure: Next did not lead to the update" << Qt::endl;
        return 1;
    }
    clock.restart();
    heartbeat.start();
    update->click(); // returns when the updater has ended (or its limit has passed)
    const qint64 updateMs = clock.elapsed();
    const qint64 updateGap = heartbeat.stop();
    const StartProgramResult &run = dialog.lastUpdate();
    out << "updater run: " << updateMs << " ms, exit code " << (run.finished ? run.exitCode : -1) << ", "
        << heartbeat.ticks() << " ticks, longest stall of the window's heartbeat " << updateGap
        << " ms (target under 50 ms), 99% of gaps within " << heartbeat.percentile99() << " ms" << Qt::endl;
    if (!run.finished || run.exitCode != 0) {
        out << "the updater run failed: the measure does not count" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], "--in-namespace") == 0) {
        QApplication app(argc, argv);
        return measure();
    }
    QCoreApplication app(argc, argv);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-r"), QStringLiteral("-n"), QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(), QStringLiteral("--in-namespace")});
    if (!child.waitForStarted() || !child.waitForFinished(120000) || child.exitCode() != 0) {
        QTextStream(stdout) << "cannot measure: no network namespace of our own (unshare -rn): "
                            << child.readAllStandardError() << Qt::endl;
        return 1;
    }
    return 0;
}
