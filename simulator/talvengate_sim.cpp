// A device that speaks the update exchange on UDP, for trying the update road without one:
// keeps what it is sent in a folder, and can lose a share of the datagrams or stay silent.
#include "base/BinaryStandardStreams.h"
#include "update/UpdaterCall.h"
#include "update/protocol/DeviceStore.h"
#include "update/protocol/ReplyBudget.h"
#include "update/protocol/UpdateProtocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTextStream>
#include <QUdpSocket>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// Sends `datagram` with `from` as its source address: a socket bound to 0.0.0.0 must answer from
// the address it was called on, or the caller, who checks the sender, drops the reply.
void sendFrom(QUdpSocket &socket, const QByteArray &datagram, const QHostAddress &from,
              const QHostAddress &to, quint16 port) {
#ifdef Q_OS_LINUX
    if (!from.isNull() && from.protocol() == QAbstractSocket::IPv4Protocol) {
        sockaddr_in destination{};
        destination.sin_family = AF_INET;
        destination.sin_port = htons(port);
        destination.sin_addr.s_addr = htonl(to.toIPv4Address());
        iovec data{const_cast<char *>(datagram.constData()), size_t(datagram.size())};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr message{};
        message.msg_name = &destination;
        message.msg_namelen = sizeof destination;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = htonl(from.toIPv4Address()); // the source address to use
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
        ::sendmsg(int(socket.socketDescriptor()), &message, 0);
        return;
    }
#endif
    Q_UNUSED(from);
    socket.writeDatagram(datagram, to, port);
}

} // namespace

int main(int argc, char *argv[]) {
    useBinaryStandardStreams();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("TalvenGate device simulator for the update exchange: answers the updater "
                       "(TCP_Talven_Update, Update Device) as a device would and keeps what it receives."));
    parser.addHelpOption();
    // Each option's help names its default, which the parser does not show by itself.
    const auto option = [](const char *name, const QString &help, const char *valueName, const QString &value) {
        return QCommandLineOption(QLatin1String(name), QStringLiteral("%1 (default: %2)").arg(help, value),
                                  QLatin1String(valueName), value);
    };
    const QCommandLineOption addressOption =
        option("address", QStringLiteral("IPv4 address to listen on."), "address", QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption = option("port", QStringLiteral("UDP port."), "port", UpdaterPort);
    const QCommandLineOption folderOption =
        option("folder", QStringLiteral("Folder that keeps the received firmware and bank.bin."), "folder",
               QStringLiteral("talvengate-sim"));
    const QCommandLineOption dropOption = option(
        "drop", QStringLiteral("Percentage of datagrams lost, each way (0-100)."), "percent", QStringLiteral("0"));
    const QCommandLineOption seedOption =
        option("seed", QStringLiteral("Seed of the losses."), "number", QStringLiteral("1"));
    const QCommandLineOption silentOption(QStringLiteral("silent"), QStringLiteral("Answer nothing."));
    const QCommandLineOption budgetOption(
        QStringLiteral("reply-budget"),
        QStringLiteral("Replies larger than their request per sending address and second."),
        QStringLiteral("count"), QString::number(ReplyBudget::DefaultPerSecond));
    // The tests stretch the budget's second, so that what they count never depends on their speed.
    const QCommandLineOption windowOption =
        option("reply-window", QStringLiteral("Milliseconds over which --reply-budget counts."), "ms",
               QString::number(ReplyBudget::DefaultWindowMs));
    parser.addOptions({addressOption, portOption, folderOption, dropOption, seedOption, silentOption,
                       budgetOption, windowOption});
    parser.process(app);

    const QHostAddress address(parser.value(addressOption));
    bool portOk = false, dropOk = false, seedOk = false, budgetOk = false, windowOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int drop = parser.value(dropOption).toInt(&dropOk);
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
    const int perSecond = parser.value(budgetOption).toInt(&budgetOk);
    const int windowMs = parser.value(windowOption).toInt(&windowOk);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !portOk || port == 0 || port > 65535 ||
        !dropOk || drop < 0 || drop > 100 || !seedOk || !budgetOk || perSecond < 1 || !windowOk ||
        windowMs < 1) {
        err << "talvengate-sim: invalid --address, --port, --drop, --seed, --reply-budget or --reply-window"
            << Qt::endl;
        return 2;
    }
    const bool silent = parser.isSet(silentOption);
    const QString folder = QDir(parser.value(folderOption)).absolutePath();
    // A folder of its own is owner-only, so nobody else can place links in it.
    if (!QFileInfo::exists(folder) &&
        (!QDir().mkpath(folder) ||
         !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))) {
        err << "talvengate-sim: cannot create " << folder << Qt::endl;
        return 1;
    }

    DeviceStore store(folder);
    if (QString problem; !store.load(&problem))
        err << "talvengate-sim: " << problem << Qt::endl;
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
    ReplyBudget budget(perSecond, windowMs);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram in = socket.receiveDatagram(UpdateProtocol::MaxDatagram + 1);
            const std::optional<UpdateProtocol::Message> request = UpdateProtocol::Message::decode(in.data());
            if (silent || !request || lost())
                continue;
            // A datagram from this very address and port is forged: answering it answers itself.
            const QHostAddress self = in.destinationAddress().isNull() ? address : in.destinationAddress();
            if (in.senderPort() == int(port) &&
                in.senderAddress().isEqual(self, QHostAddress::TolerantConversion)) {
                // Said once, as the other events: a test waits for this line, as nothing else
                // shows that the datagram was handled.
                const QString forged = QStringLiteral("ignored a datagram from its own address and port");
                if (lastEvent != forged)
                    out << "talvengate-sim: " << (lastEvent = forged) << Qt::endl;
                continue;
            }
            // A transfer and the remembered replies belong to one address and port; the budget is
            // the address's, however many ports it sends from.
            const quint32 senderAddress = in.senderAddress().toIPv4Address();
            const quint64 sender = (quint64(senderAddress) << 16) | quint16(in.senderPort());
            const std::optional<UpdateProtocol::Message> reply = store.handle(*request, sender);
            if (!reply)
                continue;
            const QByteArray datagram = reply->encode();
            if (datagram.size() > in.data().size() && !budget.allow(senderAddress, clock.elapsed()))
                continue;
            if (store.lastEvent() != lastEvent) {
                lastEvent = store.lastEvent();
                out << "talvengate-sim: " << lastEvent << Qt::endl;
            }
            // From the address the request was sent to: the bound one, or with 0.0.0.0 the
            // request's destination, so that the caller, who checks the sender, takes the reply.
            if (lost())
                continue;
            if (address == QHostAddress(QHostAddress::AnyIPv4))
                sendFrom(socket, datagram, in.destinationAddress(), in.senderAddress(),
                         quint16(in.senderPort()));
            else
                socket.writeDatagram(datagram, in.senderAddress(), quint16(in.senderPort()));
        }
    });
    return app.exec();
}
