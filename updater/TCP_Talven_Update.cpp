// The stand-in for the device's updater program: checks its arguments and files, then writes
// and reads back the firmware and bank.bin over UDP (docs/update-protocol.md).
#include "UdpLink.h"

#include "base/BinaryStandardStreams.h"
#include "update/protocol/UpdateSession.h"
#include "update/protocol/UpdaterJob.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

namespace {

int fail(UpdaterExit exit, const QString &message) {
    QTextStream(stderr) << "TCP_Talven_Update: " << message << Qt::endl;
    return int(exit);
}

} // namespace

int main(int argc, char *argv[]) {
    useBinaryStandardStreams();
#if defined(SIGPIPE)
    // Whoever reads the output may go away mid-update: a write then fails, the update goes on.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--help")}) {
        out << UpdaterJob::usage() << Qt::endl;
        return 0;
    }

    UpdaterJob job;
    QString error;
    if (!UpdaterJob::parse(arguments, &job, &error))
        return fail(UpdaterExit::Usage, error + QStringLiteral("\n") + UpdaterJob::usage());
    if (!job.readFiles(&error))
        return fail(UpdaterExit::BadFile, error + QStringLiteral("; nothing was sent"));

    UdpLink link(QHostAddress(job.address), job.port);
    if (!link.open(&error))
        return fail(UpdaterExit::NoAnswer, QStringLiteral("no UDP socket: ") + error);

    UpdateSession session(link, [&out](const QString &line) { out << line << Qt::endl; });
    const bool done = session.run(job, &error);
    if (const int stray = session.ignored() + link.foreign())
        out << stray << " stray datagrams ignored (" << link.foreign() << " from other addresses or ports)."
            << Qt::endl;
    if (!done)
        return fail(session.failure(), QStringLiteral("update failed: ") + error);
    out << "Update finished (" << session.retries() << " repeated requests)." << Qt::endl;
    return 0;
}
