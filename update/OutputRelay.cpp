#include "update/OutputRelay.h"

#include "base/Error.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/syscall.h>
#endif
#endif

namespace OutputRelay {

#if defined(Q_OS_UNIX)
namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// In the relay, after fork(): only async-signal-safe calls from here on.
[[noreturn]] void relay(int outFd, int errFd, int logFd, int openMax) {
    // The three descriptors become 3, 4 and 5; everything else the configurator had open (its
    // display connection, sockets, the running-copy lock) is closed, so that nothing of it lives
    // on in the relay.
    const int raised[3] = {::fcntl(outFd, F_DUPFD, 10), ::fcntl(errFd, F_DUPFD, 10),
                           ::fcntl(logFd, F_DUPFD, 10)};
    for (int i = 0; i < 3; ++i)
        if (raised[i] < 0 || ::dup2(raised[i], 3 + i) < 0)
            ::_exit(1);
    bool closed = false;
#if defined(Q_OS_LINUX) && defined(SYS_close_range)
    closed = ::syscall(SYS_close_range, 6u, ~0u, 0u) == 0;
#endif
    for (int fd = 6; !closed && fd < openMax; ++fd)
        ::close(fd);
    for (int fd = 0; fd < 3; ++fd)
        ::close(fd);

    pollfd pipes[2] = {{3, POLLIN, 0}, {4, POLLIN, 0}};
    long long written = 0;
    char buffer[4096];
    int open = 2;
    while (open > 0) {
        if (::poll(pipes, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd &pipe : pipes) {
            if (pipe.fd < 0 || pipe.revents == 0)
                continue;
            const ssize_t n = ::read(pipe.fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                ::close(pipe.fd);
                pipe.fd = -1;
                --open;
                continue;
            }
            // Only what keeps the log within the limit is written; the rest is still read, so
            // that the program never blocks.
            const ssize_t keep = ssize_t(qMin<long long>(n, MaxLogBytes - written));
            ssize_t done = 0;
            while (done < keep) {
                const ssize_t w = ::write(5, buffer + done, size_t(keep - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    break;
                done += w;
                written += w;
            }
        }
    }
    ::_exit(0);
}

} // namespace

bool start(int outFd, int errFd, const QString &logFile, const QByteArray &header, QString *error) {
    QString problem;
    // Without a log the output is read and dropped.
    int logFd = logFile.isEmpty()
                    ? ::open("/dev/null", O_WRONLY | O_CLOEXEC)
                    : ::open(QFile::encodeName(logFile).constData(),
                             O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (logFd < 0 && !logFile.isEmpty()) {
        problem = QStringLiteral("%1 cannot be written: %2").arg(logFile, systemError(errno));
        logFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    } else if (!logFile.isEmpty()) {
        // A FIFO or a device in its place is not a log.
        struct stat info {};
        if (::fstat(logFd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(logFd);
            problem = QStringLiteral("%1 cannot be written: not a regular file").arg(logFile);
            logFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        } else {
            ::fcntl(logFd, F_SETFL, ::fcntl(logFd, F_GETFL) & ~O_NONBLOCK);
            if (::write(logFd, header.constData(), size_t(header.size())) < 0)
                problem = QStringLiteral("%1 cannot be written: %2").arg(logFile, systemError(errno));
        }
    }
    rlimit limit{};
    const int openMax = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? int(qMin<rlim_t>(limit.rlim_cur, 65536))
                            : 65536;
    bool started = false;
    if (logFd >= 0) {
        // Twice, so that the relay is nobody's child but the system's, which reaps it.
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            const pid_t relayPid = ::fork();
            if (relayPid == 0)
                relay(outFd, errFd, logFd, openMax);
            ::_exit(relayPid > 0 ? 0 : 1);
        }
        if (child > 0) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else {
            problem = QStringLiteral("no process for the output: %1").arg(systemError(errno));
        }
        ::close(logFd);
    }
    ::close(outFd);
    ::close(errFd);
    if (!started && problem.isEmpty())
        problem = QStringLiteral("no process for the output");
    if (!problem.isEmpty())
        return failWith(error, problem);
    return true;
}
#else
bool start(int, int, const QString &, const QByteArray &, QString *error) {
    return failWith(error, QStringLiteral("not available on this system"));
}
#endif

} // namespace OutputRelay
