// Prints how many telegrams a second the listening core takes (the iM871A stick's frames read,
// each telegram decoded and held against a list of 32 meters with keys), and the Listen window's
// longest stall while the receiver simulator sends 1,000 telegrams a second (the aim: at most
// 16 ms, one frame of the screen). It asserts nothing.
// Usage: bench_listen [TELEGRAMS] [SECONDS]
#include "listen/ListenSession.h"
#include "listen/ReceiverProtocol.h"
#include "listen/SerialPort.h"
#include "listen/ui/ListenDialog.h"
#include "receivers/Im871aProtocol.h"
#include "session/AppContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

const char *const Telegrams[] = {
    "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F",
    "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7",
    "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC",
};

QList<AccessRow> thirtyTwoMeters() {
    QList<AccessRow> rows;
    for (int i = 0; i < AccessMaxRows; ++i) {
        AccessRow r;
        r[AccessEnable] = QStringLiteral("Y");
        r[AccessManufacturerId] = QStringLiteral("0x05A2");
        r[AccessAddress] = i == 0 ? QStringLiteral("0x12345678") : QString::number(1000 + i);
        r[AccessVersion] = QStringLiteral("0");
        r[AccessDeviceType] = QStringLiteral("3");
        for (int k = 0; k < AccessKeyBytes; ++k)
            r[AccessKey1 + k] = QString::number(k);
        r[AccessKeyEnable] = QStringLiteral("Y");
        rows.append(r);
    }
    return rows;
}

void coreThroughput(int count, QTextStream &out) {
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        Im871a::Message m;
        m.endpoint = Im871a::RadioLink;
        m.messageId = Im871a::WmbusMessageIndication;
        m.payload = QByteArray::fromHex(Telegrams[i % 3]).sliced(1);
        m.timeStamp = quint32(i);
        m.rssi = quint8(0x40);
        stream += Im871a::encode(m);
    }
    QElapsedTimer timer;
    timer.start();
    ReceiverProtocol reader(ReceiverType::Im871a);
    QList<HeardTelegram> heard;
    for (qsizetype at = 0; at < stream.size(); at += 4096) { // as the serial port's reads come
        reader.feed(QByteArrayView(stream).sliced(at, qMin<qsizetype>(4096, stream.size() - at)));
        heard += reader.takeTelegrams();
    }
    const qint64 readNs = timer.nsecsElapsed();
    ListenSession session;
    session.setList(thirtyTwoMeters(), QStringLiteral("T"));
    timer.restart();
    for (const HeardTelegram &telegram : heard)
        (void)session.add(telegram);
    const qint64 holdNs = timer.nsecsElapsed();
    out << "telegrams: " << heard.size() << " of " << count << '\n'
        << "reader alone: " << qint64(double(heard.size()) * 1e9 / double(qMax<qint64>(1, readNs)))
        << " telegrams/s\n"
        << "reader + decoder + list (keys tried): "
        << qint64(double(heard.size()) * 1e9 / double(qMax<qint64>(1, readNs + holdNs))) << " telegrams/s\n";
}

void windowStall(int seconds, QTextStream &out) {
    QTemporaryDir dir;
    AppContext context;
    context.lang = LanguageTable::english();
    context.paths.projectDir = dir.path();
    QProcess simulator;
    simulator.start(QStringLiteral(TALVEN_PROGRAM_DIR "/talvengate-receiver-sim"),
                    {QStringLiteral("--receiver"), QStringLiteral("im871a"), QStringLiteral("--rate"),
                     QStringLiteral("1000")});
    if (!simulator.waitForStarted(30000) || !simulator.waitForReadyRead(30000)) {
        out << "window: the receiver simulator did not start\n";
        return;
    }
    const QString path = QString::fromLatin1(simulator.readLine().trimmed());
    ListenDialog dialog(context, thirtyTwoMeters(), nullptr);
    dialog.show();
    dialog.findChild<QComboBox *>(QStringLiteral("CB_Port"))->setEditText(path);
    dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Start"))->click();
    // The event loop's longest gap between two turns of a timer asking for one every millisecond.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    probe.start();
    loop.exec();
    probe.stop();
    const ListenSummary summary = dialog.summary();
    dialog.stop();
    simulator.kill();
    simulator.waitForFinished(30000);
    out << "window: " << summary.telegrams << " telegrams in " << seconds << " s ("
        << summary.telegrams / qMax(1, seconds) << "/s), longest stall "
        << QString::number(double(longest) / 1e6, 'f', 1) << " ms (aim: at most 16 ms)\n";
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    SerialPort::setModuleFolder(QStringLiteral(TALVEN_PROGRAM_DIR "/modules"));
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    QTextStream out(stdout);
    coreThroughput(qMax(1, count), out);
    out.flush();
    windowStall(qMax(1, seconds), out);
    return 0;
}
