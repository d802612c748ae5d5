// A device that speaks the update exchange on UDP, for trying the update road without one:
// keeps what it is sent in a folder, and can lose a share of the datagrams or stay silent.
#include "update/protocol/DeviceStore.h"
#include "update/protocol/UpdateProtocol.h"
#include "update/UpdaterCall.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTextStream>
#include <QUdpSocket>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TalvenGate device simulator for the update exchange."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"),
                                           QStringLiteral("IPv4 address to listen on."),
                                           QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("UDP port."),
                                        QStringLiteral("port"), UpdaterPort);
    const QCommandLineOption folderOption(
        QStringLiteral("folder"), QStringLiteral("Folder that keeps the received firmware and bank.bin."),
        QStringLiteral("folder"), QStringLiteral("talvengate-sim"));
    const QCommandLineOption dropOption(QStringLiteral("drop"),
                                        QStringLiteral("Percentage of datagrams lost, each way (0-100)."),
                                        QStringLiteral("percent"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the losses."),
                                        QStringLiteral("number"), QStringLiteral("1"));
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
    parser.addOptions({addressOption, portOption, folderOption, dropOption, seedOption, silentOption});
    parser.process(app);

    const QHostAddress address(parser.value(addressOption));
    bool portOk = false, dropOk = false, seedOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int drop = parser.value(dropOption).toInt(&dropOk);
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !portOk || port == 0 || port > 65535 ||
        !dropOk || drop < 0 || drop > 100 || !seedOk) {
        err << "talvengate-sim: invalid --address, --port, --drop or --seed" << Qt::endl;
        return 2;
    }
    const bool silent = parser.isSet(silentOption);
    const QString folder = QDir(parser.value(folderOption)).absolutePath();
    if (!QDir().mkpath(folder)) {
        err << "talvengate-sim: cannot create " << folder << Qt::endl;
        return 1;
    }

    DeviceStore store(folder);
    store.load();
    QRandomGenerator losses(seed);
    const auto lost = [&] { return drop > 0 && int(losses.bounded(100)) < drop; };

    QUdpSocket socket;
    if (!socket.bind(address, quint16(port))) {
        err << "talvengate-sim: cannot listen on " << address.toString() << ':' << port << ": "
            << socket.errorString() << Qt::endl;
        return 1;
    }
    out << "talvengate-sim: listening on " << address.toString() << ':' << port << ", keeping contents in "
        << folder << (silent ? ", silent" : "")
        << (drop ? QStringLiteral(", losing %1%").arg(drop) : QString()) << Qt::endl;

    QString lastEvent;
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram in = socket.receiveDatagram(UpdateProtocol::MaxDatagram + 1);
            const std::optional<UpdateProtocol::Message> request = UpdateProtocol::Message::decode(in.data());
            if (silent || !request || lost())
                continue;
            const QByteArray reply = store.handle(*request).encode();
            if (store.lastEvent() != lastEvent) {
                lastEvent = store.lastEvent();
                out << "talvengate-sim: " << lastEvent << Qt::endl;
            }
            if (!lost())
                socket.writeDatagram(reply, in.senderAddress(), quint16(in.senderPort()));
        }
    });
    return app.exec();
}
