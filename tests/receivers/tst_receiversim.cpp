// The receiver simulator on its pseudo-terminal, driven as a host drives a stick: its path read from
// its first line, ping and set mode answered, telegrams with RSSI read, noise passed over; it ends
// when its standard input closes or on SIGTERM. No real serial device is opened.
#include "receivers/Amb8465Reader.h"
#include "receivers/Im871aReader.h"
#include "wmbus/Telegram.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

const QString Simulator = QStringLiteral(TALVEN_PROGRAM_DIR "/talvengate-receiver-sim");

#ifdef Q_OS_UNIX
// A started simulator and the host's end of its terminal.
class SimulatedStick {
public:
    explicit SimulatedStick(const QStringList &arguments) { m_process.start(Simulator, arguments); }
    ~SimulatedStick() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }
    [[nodiscard]] bool open() {
        if (!m_process.waitForStarted(30000))
            return false;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return false;
        const QByteArray path = m_process.readLine().trimmed();
        if (!path.startsWith("/dev/"))
            return false;
        m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios raw{};
        if (m_fd < 0 || tcgetattr(m_fd, &raw) != 0)
            return false;
        cfmakeraw(&raw);
        return tcsetattr(m_fd, TCSANOW, &raw) == 0;
    }
    void send(const QByteArray &bytes) {
        QCOMPARE(::write(m_fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    QByteArray readAvailable() {
        QByteArray all;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return all;
            all.append(buffer, got);
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    int m_fd = -1;
};
#endif

void checkTelegram(const HeardTelegram &heard) {
    Telegram telegram;
    QString error;
    QVERIFY2(decodeTelegram(heard.frame, &telegram, &error), qPrintable(error));
    QVERIFY(heard.rssiRaw.has_value());
}

} // namespace

class TestReceiverSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
#ifndef Q_OS_UNIX
        QSKIP("the receiver simulator runs on a pseudo-terminal");
#endif
        QVERIFY2(QFileInfo::exists(Simulator), qPrintable(Simulator));
    }

#ifdef Q_OS_UNIX
    void im871a_data() {
        addNoises();
    }
    void im871a() {
        QFETCH(QString, noise);
        QStringList arguments = {QStringLiteral("--receiver"), QStringLiteral("im871a"),
                                 QStringLiteral("--rate"), QStringLiteral("50")};
        if (!noise.isEmpty())
            arguments << QStringLiteral("--noise") << noise;
        SimulatedStick stick(arguments);
        QVERIFY(stick.open());
        Im871aReader reader;
        QList<Im871a::Message> messages;
        QList<HeardTelegram> telegrams;
        const auto pump = [&] {
            reader.feed(stick.readAvailable());
            messages += reader.takeMessages();
            telegrams += reader.takeTelegrams();
        };
        const auto answered = [&](quint8 id) {
            return std::any_of(messages.begin(), messages.end(), [&](const Im871a::Message &m) {
                return m.endpoint == Im871a::DeviceManagement && m.messageId == id;
            });
        };
        Im871a::Message ping;
        ping.endpoint = Im871a::DeviceManagement;
        ping.messageId = Im871a::PingRequest;
        stick.send(Im871a::encode(ping));
        QTRY_VERIFY_WITH_TIMEOUT((pump(), answered(Im871a::PingResponse)), 30000);
        Im871a::Message info = ping;
        info.messageId = Im871a::DeviceInfoRequest;
        stick.send(Im871a::encode(info));
        QTRY_VERIFY_WITH_TIMEOUT((pump(), answered(Im871a::DeviceInfoResponse)), 30000);
        Im871a::Message config = ping;
        config.messageId = Im871a::SetConfigRequest;
        config.payload = QByteArray::fromHex("0002") + char(Im871a::LinkModeT1) +
                         char(Im871a::ConfigRxTimeStamp | Im871a::ConfigRxRssi);
        reader.setRadioMode(RadioMode::T1); // what the host asks for: telegrams may follow at once
        stick.send(Im871a::encode(config));
        QTRY_VERIFY_WITH_TIMEOUT((pump(), answered(Im871a::SetConfigResponse)), 30000);

        if (noise == u"silence") {
            QVERIFY(telegrams.isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((pump(), telegrams.size() >= 4), 30000);
            for (const HeardTelegram &heard : std::as_const(telegrams)) {
                checkTelegram(heard);
                QVERIFY(heard.deviceTime.has_value());
                QCOMPARE(heard.mode, RadioMode::T1);
            }
            checkNoise(noise, reader.counters());
        }
        stick.process().closeWriteChannel();
        QVERIFY(stick.process().waitForFinished(30000));
        QCOMPARE(stick.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(stick.process().exitCode(), 0);
    }

    void amb8465_data() {
        addNoises();
    }
    void amb8465() {
        QFETCH(QString, noise);
        QStringList arguments = {QStringLiteral("--receiver"), QStringLiteral("amb8465"),
                                 QStringLiteral("--rate"), QStringLiteral("50")};
        if (!noise.isEmpty())
            arguments << QStringLiteral("--noise") << noise;
        SimulatedStick stick(arguments);
        QVERIFY(stick.open());
        Amb8465Reader reader;
        QList<Amb8465::Message> messages;
        QList<HeardTelegram> telegrams;
        const auto pump = [&] {
            reader.feed(stick.readAvailable());
            messages += reader.takeMessages();
            telegrams += reader.takeTelegrams();
        };
        const auto confirmed = [&](quint8 command) {
            return std::any_of(messages.begin(), messages.end(), [&](const Amb8465::Message &m) {
                return m.command == (command | Amb8465::ConfirmBit);
            });
        };
        stick.send(Amb8465::encode(Amb8465::FirmwareRequest, {}));
        QTRY_VERIFY_WITH_TIMEOUT((pump(), confirmed(Amb8465::FirmwareRequest)), 30000);
        stick.send(Amb8465::encode(Amb8465::SerialNumberRequest, {}));
        QTRY_VERIFY_WITH_TIMEOUT((pump(), confirmed(Amb8465::SerialNumberRequest)), 30000);
        reader.setRadioMode(RadioMode::C1);
        stick.send(Amb8465::encode(Amb8465::SetModeRequest, QByteArray(1, char(Amb8465::ModeC1))));
        QTRY_VERIFY_WITH_TIMEOUT((pump(), confirmed(Amb8465::SetModeRequest)), 30000);

        if (noise != u"silence") {
            QTRY_VERIFY_WITH_TIMEOUT((pump(), telegrams.size() >= 4), 30000);
            for (const HeardTelegram &heard : std::as_const(telegrams)) {
                checkTelegram(heard);
                QVERIFY(heard.rssiDbm.has_value());
                QCOMPARE(heard.mode, RadioMode::C1);
            }
            checkNoise(noise, reader.counters());
        } else {
            QVERIFY(telegrams.isEmpty());
        }
        // SIGTERM ends it as well.
        stick.process().terminate();
        QVERIFY(stick.process().waitForFinished(30000));
        QCOMPARE(stick.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(stick.process().exitCode(), 0);
    }

    void refusesBadArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no receiver") << QStringList();
        QTest::newRow("unknown receiver")
            << QStringList{QStringLiteral("--receiver"), QStringLiteral("other")};
        QTest::newRow("bad rate") << QStringList{QStringLiteral("--receiver"), QStringLiteral("im871a"),
                                                 QStringLiteral("--rate"), QStringLiteral("0")};
        QTest::newRow("bad noise") << QStringList{QStringLiteral("--receiver"), QStringLiteral("im871a"),
                                                  QStringLiteral("--noise"), QStringLiteral("loud")};
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("--receiver"), QStringLiteral("im871a"),
                           QStringLiteral("--telegrams"), QStringLiteral("/nonexistent/t")};
    }
    void refusesBadArguments() {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(Simulator, arguments);
        QVERIFY(process.waitForFinished(30000));
        QVERIFY(process.exitCode() != 0);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void telegramsFromFile() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("# one\n1E44A2057856341200036A3A00100573AC3964CDD82ED3D4DAE583B6444CAE\n");
        file.close();
        SimulatedStick stick({QStringLiteral("--receiver"), QStringLiteral("amb8465"),
                              QStringLiteral("--telegrams"), file.fileName(), QStringLiteral("--rate"),
                              QStringLiteral("50")});
        QVERIFY(stick.open());
        stick.send(Amb8465::encode(Amb8465::SetModeRequest, QByteArray(1, char(Amb8465::ModeS1))));
        Amb8465Reader reader;
        QList<HeardTelegram> telegrams;
        QTRY_VERIFY_WITH_TIMEOUT(
            (reader.feed(stick.readAvailable()), telegrams += reader.takeTelegrams(), telegrams.size() >= 2),
            30000);
        for (const HeardTelegram &heard : std::as_const(telegrams))
            QCOMPARE(heard.frame.toHex().toUpper(),
                     QByteArray("1E44A2057856341200036A3A00100573AC3964CDD82ED3D4DAE583B6444CAE"));
    }
#endif

private:
    static void addNoises() {
        QTest::addColumn<QString>("noise");
        QTest::newRow("clean") << QString();
        QTest::newRow("garbage") << QStringLiteral("garbage");
        QTest::newRow("badcrc") << QStringLiteral("badcrc");
        QTest::newRow("cut") << QStringLiteral("cut");
        QTest::newRow("silence") << QStringLiteral("silence");
    }
    static void checkNoise(const QString &noise, const StreamCounters &counters) {
        if (noise.isEmpty()) {
            QCOMPARE(counters.badChecksums, 0);
            QCOMPARE(counters.skippedBytes, 0);
        } else if (noise == u"garbage") {
            QVERIFY(counters.skippedBytes > 0);
        } else {
            // A broken or cut frame fails its checksum (a cut one once the next frame's bytes fill it).
            QVERIFY(counters.badChecksums > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestReceiverSim)
#include "tst_receiversim.moc"
