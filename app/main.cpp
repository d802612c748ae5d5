// talvencfg: the configurator's windows.
#include "app/SingleInstance.h"
#include "app/ui/MainWindow.h"
#include "settings/AppPaths.h"

#include <QApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

const char NoDisplay[] = "talvencfg: no display to open its window on (DISPLAY is not set or cannot be "
                         "reached); run it on a desktop, or without one as: xvfb-run -a talvencfg\n";

bool constructingApplication = false;
QtMessageHandler defaultHandler = nullptr;
// What the toolkit said while the application was being constructed: its own reason for a failure.
std::string toolkitMessages;
char **startArguments = nullptr;

constexpr char RetryVariable[] = "TALVENCFG_START_ATTEMPT";
constexpr int StartAttempts = 3;

int startAttempt() {
    bool ok = false;
    const int attempt = qEnvironmentVariableIntValue(RetryVariable, &ok);
    return ok && attempt > 0 ? attempt : 1;
}

// A display server that is busy (many clients starting at once, an authority file still locked)
// may refuse one connection and accept the next: start again, a little later, a few times.
void startAgain() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const int attempt = startAttempt();
    if (attempt >= StartAttempts || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
    qputenv(RetryVariable, QByteArray::number(attempt + 1));
    ::execv("/proc/self/exe", startArguments);
#endif
}

// The toolkit ends the program when no window system can be reached: one line of advice, then
// the toolkit's own reason, which says what really failed.
void startUpMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (!constructingApplication) {
        defaultHandler(type, context, message);
        return;
    }
    toolkitMessages += "  " + message.toLocal8Bit().toStdString() + '\n';
    if (type != QtFatalMsg)
        return;
    startAgain();
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        std::fputs(NoDisplay, stderr);
    else
        std::fprintf(stderr,
                     "talvencfg: the window could not be opened on display %s; check that it can be "
                     "reached, or run without a desktop as: xvfb-run -a talvencfg\n",
                     display.constData());
    std::fprintf(stderr, "talvencfg: the toolkit's reason (attempt %d of %d):\n%s", startAttempt(),
                 StartAttempts, toolkitMessages.c_str());
    std::_Exit(2);
}

// On X11 and Wayland desktops a window needs one of these; other platforms (offscreen, vnc...)
// are chosen explicitly through QT_QPA_PLATFORM.
bool displayMissing() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool windowSystem =
        platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return windowSystem && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

} // namespace

int main(int argc, char **argv) {
    if (displayMissing()) {
        std::fputs(NoDisplay, stderr);
        return 2;
    }
    startArguments = argv;
    defaultHandler = qInstallMessageHandler(startUpMessages);
    constructingApplication = true;
    QApplication app(argc, argv);
    constructingApplication = false;
    qunsetenv(RetryVariable);
    QApplication::setApplicationName(QStringLiteral("talvencfg"));
    QApplication::setDesktopFileName(QStringLiteral("talvencfg"));

    // One copy per data folder (where Oxlen.xml lives): two would overwrite each other's files.
    const QString programDir = QCoreApplication::applicationDirPath();
    const AppPaths paths = AppPaths::locate(programDir);
    paths.createStandardFolders();
    SingleInstance instance(paths.dataDir);
    const SingleInstance::Claim claim = instance.claim();
    if (claim == SingleInstance::Claim::AlreadyRunning) {
        if (instance.cameForward())
            std::fputs("talvencfg: already running; its window has been brought forward\n", stderr);
        else
            std::fprintf(stderr,
                         "talvencfg: already running (its lock is in %s); its window could not be asked "
                         "to come forward: %s\n",
                         qPrintable(QDir::toNativeSeparators(paths.dataDir)),
                         qPrintable(instance.notAskedReason()));
        return 0;
    }
    // The dialogs are made once the first frame is on screen (or at the first click that needs one).
    MainWindow window(programDir, nullptr, {}, MainWindow::DialogCreation::AfterFirstFrame);
    if (claim == SingleInstance::Claim::NoLock)
        window.warnUnguarded(paths.dataDir, instance.lockProblem(window.context().lang));
    QObject::connect(&instance, &SingleInstance::comeForwardRequested, &window, &MainWindow::comeForward);
    window.show();
    return app.exec();
}
