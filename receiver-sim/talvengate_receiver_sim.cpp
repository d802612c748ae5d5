// talvengate-receiver-sim: a USB wM-Bus stick on a pseudo-terminal. Prints the terminal's path on
// the first line, answers the chosen stick's commands (ping, device information, set mode) and, once
// its host has set its mode, plays telegrams at a rate, with noise if asked. Ends on SIGTERM or when its
// standard input closes.
#include "base/Error.h"
#include "receivers/Amb8465Protocol.h"
#include "receivers/Amb8465Reader.h"
#include "receivers/Im871aProtocol.h"
#include "receivers/Im871aReader.h"
#include "wmbus/Telegram.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Telegrams of the project's own tests (tests/wmbus/tst_telegram.cpp), without CRCs.
const char *const BuiltInTelegrams[] = {
    "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F",
    "1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7",
    "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC",
    "1E44A2057856341200036A3A00100573AC3964CDD82ED3D4DAE583B6444CAE",
};

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

enum class Noise { None, Garbage, BadCrc, Cut, Silence };

class Stick {
public:
    Stick(bool im871a, int master)
        : m_im871a(im871a), m_master(master), m_writeNotifier(master, QSocketNotifier::Write) {
        m_writeNotifier.setEnabled(false);
        QObject::connect(&m_writeNotifier, &QSocketNotifier::activated, [this] { flush(); });
    }

    void received(QByteArrayView bytes) {
        if (m_im871a) {
            m_imReader.feed(bytes);
            for (const Im871a::Message &m : m_imReader.takeMessages())
                answerIm871a(m);
        } else {
            m_ambReader.feed(bytes);
            for (const Amb8465::Message &m : m_ambReader.takeMessages())
                answerAmb8465(m);
        }
    }

    void play(const QByteArray &telegram, Noise noise) {
        ++m_played;
        if (noise == Noise::Silence || telegram.isEmpty())
            return;
        QByteArray frame = frameOf(telegram);
        if (noise == Noise::Garbage) {
            QByteArray garbage(8 + QRandomGenerator::global()->bounded(24), '\0');
            for (char &c : garbage)
                c = char(QRandomGenerator::global()->bounded(256));
            send(garbage);
        } else if (noise == Noise::BadCrc && m_played % 2 == 0) {
            frame.back() = char(frame.back() ^ 0x5A);
        } else if (noise == Noise::Cut && m_played % 2 == 0) {
            frame.truncate(frame.size() / 2);
        }
        send(frame);
    }

private:
    QByteArray frameOf(const QByteArray &telegram) {
        if (m_im871a) {
            Im871a::Message m;
            m.endpoint = Im871a::RadioLink;
            m.messageId = Im871a::WmbusMessageIndication;
            m.payload = telegram.sliced(1); // the stick sends no length byte
            m.timeStamp = quint32(m_played * 1000);
            m.rssi = quint8(0x40 + m_played % 16);
            return Im871a::encode(m);
        }
        QByteArray payload = telegram;
        payload.append(char(quint8(0xD0 + m_played % 16))); // RSSI
        return Amb8465::encode(Amb8465::DataIndication, payload);
    }

    void answerIm871a(const Im871a::Message &request) {
        if (request.endpoint != Im871a::DeviceManagement)
            return;
        Im871a::Message answer;
        answer.endpoint = Im871a::DeviceManagement;
        switch (request.messageId) {
        case Im871a::PingRequest:
            answer.messageId = Im871a::PingResponse;
            break;
        case Im871a::DeviceInfoRequest:
            answer.messageId = Im871a::DeviceInfoResponse;
            answer.payload = QByteArray::fromHex("330001120034AB56"); // module type, mode, firmware, id
            break;
        case Im871a::SetConfigRequest:
            answer.messageId = Im871a::SetConfigResponse;
            answer.payload = QByteArray(1, '\0'); // status: done
            break;
        default:
            return;
        }
        if (request.messageId == Im871a::SetConfigRequest)
            m_listening = true;
        send(Im871a::encode(answer));
    }

    void answerAmb8465(const Amb8465::Message &request) {
        using namespace Amb8465;
        const quint8 confirm = request.command | ConfirmBit;
        switch (request.command) {
        case FirmwareRequest:
            send(encode(confirm, QByteArray::fromHex("020006")));
            break;
        case SerialNumberRequest:
            send(encode(confirm, QByteArray::fromHex("0034AB56")));
            break;
        case SetModeRequest:
            m_listening = true;
            send(encode(confirm, QByteArray(1, request.payload.size() == 1 ? '\0' : '\x01')));
            break;
        case RssiRequest:
            send(encode(confirm, QByteArray(1, '\xD0')));
            break;
        case ResetRequest:
            send(encode(confirm, QByteArray(1, '\0')));
            break;
        default:
            break;
        }
    }

    // Bytes the terminal could not take yet wait here, so that no frame is cut but by the noise; a
    // host that stops reading makes the stick drop what it hears (kept to a bound), as a stick does.
    void send(QByteArrayView bytes) {
        if (m_pending.size() + bytes.size() > 1 << 16)
            return;
        m_pending.append(bytes);
        flush();
    }

public:
    void flush() {
        while (!m_pending.isEmpty()) {
            const ssize_t written = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
            if (written <= 0)
                break;
            m_pending.remove(0, written);
        }
        m_writeNotifier.setEnabled(!m_pending.isEmpty());
    }
    // The stick listens once its host has set its mode.
    [[nodiscard]] bool listening() const { return m_listening; }

private:
    bool m_im871a;
    int m_master;
    QSocketNotifier m_writeNotifier;
    QByteArray m_pending;
    bool m_listening = false;
    qint64 m_played = 0;
    Im871aReader m_imReader;
    Amb8465Reader m_ambReader;
};

bool readTelegrams(const QString &path, QList<QByteArray> *telegrams, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return failWith(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    int number = 0;
    while (!file.atEnd() && telegrams->size() < 100000) {
        const QString line = QString::fromLatin1(file.readLine(8192)).trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QByteArray bytes;
        QString reason;
        if (!parseTelegramHex(line, &bytes, &reason) || bytes.size() < 2 || bytes.size() > 256)
            return failWith(error,
                            QStringLiteral("%1:%2: not a telegram %3").arg(path).arg(number).arg(reason));
        telegrams->append(bytes);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A USB wM-Bus receiver on a pseudo-terminal."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("receiver"), QStringLiteral("im871a or amb8465"), QStringLiteral("name")});
    parser.addOption(
        {QStringLiteral("telegrams"), QStringLiteral("hex telegrams, one a line"), QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("rate"), QStringLiteral("telegrams a second (default 10)"), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("noise"), QStringLiteral("garbage, badcrc, cut or silence"), QStringLiteral("kind")});
    parser.process(app);

    QTextStream err(stderr);
    const QString receiver = parser.value(QStringLiteral("receiver"));
    if (receiver != u"im871a" && receiver != u"amb8465") {
        err << "talvengate-receiver-sim: --receiver im871a|amb8465 is needed\n";
        return 2;
    }
    bool rateOk = true;
    const int rate =
        parser.isSet(QStringLiteral("rate")) ? parser.value(QStringLiteral("rate")).toInt(&rateOk) : 10;
    if (!rateOk || rate < 1 || rate > 1000) {
        err << "talvengate-receiver-sim: --rate takes 1 to 1000\n";
        return 2;
    }
    static const QHash<QString, Noise> noises = {{QString(), Noise::None},
                                                 {QStringLiteral("garbage"), Noise::Garbage},
                                                 {QStringLiteral("badcrc"), Noise::BadCrc},
                                                 {QStringLiteral("cut"), Noise::Cut},
                                                 {QStringLiteral("silence"), Noise::Silence}};
    const QString noiseName = parser.value(QStringLiteral("noise"));
    if (!noises.contains(noiseName)) {
        err << "talvengate-receiver-sim: --noise takes garbage, badcrc, cut or silence\n";
        return 2;
    }
    const Noise noise = noises.value(noiseName);
    QList<QByteArray> telegrams;
    if (parser.isSet(QStringLiteral("telegrams"))) {
        QString error;
        if (!readTelegrams(parser.value(QStringLiteral("telegrams")), &telegrams, &error)) {
            err << "talvengate-receiver-sim: " << error << "\n";
            return 1;
        }
    } else {
        for (const char *hex : BuiltInTelegrams)
            telegrams.append(QByteArray::fromHex(hex));
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        err << "talvengate-receiver-sim: no pseudo-terminal\n";
        return 1;
    }
    const QByteArray path = ptsname(master);
    // Held open so that the terminal stays raw and the master never reads end-of-file between clients.
    const int slave = ::open(path.constData(), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        err << "talvengate-receiver-sim: cannot open " << path << "\n";
        return 1;
    }
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    if (::pipe(signalPipe) != 0)
        return 1;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] { app.quit(); });
    QSocketNotifier inputNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&inputNotifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });

    Stick stick(receiver == u"im871a", master);
    QSocketNotifier masterNotifier(master, QSocketNotifier::Read);
    QObject::connect(&masterNotifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[1024];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0)
            stick.received(QByteArrayView(buffer, got));
    });
    qsizetype next = 0;
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, &app, [&] {
        if (!stick.listening())
            return;
        stick.play(telegrams.value(next), noise);
        next = (next + 1) % qMax<qsizetype>(1, telegrams.size());
    });
    player.start(1000 / rate);

    std::printf("%s\n", path.constData());
    std::fflush(stdout);
    const int code = app.exec();
    ::close(slave);
    ::close(master);
    return code;
}
