// How live the Update Device window stays: the longest gap between two ticks of a 10 ms timer
// in its window during a 10 s ping of a host that never answers, and during an updater run that
// loses 30% of its datagrams. Runs itself again inside a network namespace of its own (unshare),
// where echo replies on loopback are switched off; nothing leaves the machine.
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
    QFile ignore(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
    if (!ignore.open(QIODevice::WriteOnly) || ignore.write("1\n") != 2 || !ignore.flush()) {
        *error = QStringLiteral("echo replies cannot be switched off");
        return false;
    }
    return true;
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

    // An updater run against the simulator, losing 30% each way.
    QProcess simulator;
    simulator.start(QStringLiteral(TALVEN_SIMULATOR),
                    {QStringLiteral("--folder"), dir.filePath(QStringLiteral("device")),
                     QStringLiteral("--drop"), QStringLiteral("30"), QStringLiteral("--seed"),
                     QStringLiteral("3")});
    simulator.waitForReadyRead(5000);
    clock.restart();
    heartbeat.start();
    // The update button as Next shows it; the silent host was not found, so it is pressed directly.
    dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Update"))->click();
    const qint64 updateMs = clock.elapsed();
    const qint64 updateGap = heartbeat.stop();
    out << "updater run: " << updateMs << " ms, exit code " << dialog.lastUpdate().exitCode << ", "
        << heartbeat.ticks() << " ticks, longest gap " << updateGap
        << " ms (target under 50 ms), 99% of gaps within " << heartbeat.percentile99() << " ms" << Qt::endl;
    simulator.kill();
    simulator.waitForFinished();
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
