// talvencfg: the configurator's windows.
#include "app/ui/MainWindow.h"
#include "common/AppPaths.h"
#include "common/SingleInstance.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

const char NoDisplay[] = "talvencfg: no display to open its window on (DISPLAY is not set or cannot be "
                         "reached); run it on a desktop, or without one as: xvfb-run -a talvencfg\n";

bool constructingApplication = false;
QtMessageHandler defaultHandler = nullptr;

// The toolkit ends the program when no window system can be reached; say so in one line instead.
void startUpMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (constructingApplication && type == QtFatalMsg) {
        std::fputs(NoDisplay, stderr);
        std::_Exit(2);
    }
    if (constructingApplication)
        return; // the platform's own complaints would only repeat the line above
    defaultHandler(type, context, message);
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
    defaultHandler = qInstallMessageHandler(startUpMessages);
    constructingApplication = true;
    QApplication app(argc, argv);
    constructingApplication = false;
    QApplication::setApplicationName(QStringLiteral("talvencfg"));
    QApplication::setDesktopFileName(QStringLiteral("talvencfg"));

    // One copy per data folder: two would overwrite each other's Oxlen.xml.
    const QString programDir = QCoreApplication::applicationDirPath();
    SingleInstance instance(QFileInfo(AppPaths::fromProgramDir(programDir).oxlenFile()).absolutePath());
    if (!instance.claim()) {
        std::fputs("talvencfg: already running; its window has been brought forward\n", stderr);
        return 0;
    }
    MainWindow window(programDir);
    QObject::connect(&instance, &SingleInstance::comeForwardRequested, &window, &MainWindow::comeForward);
    window.show();
    return app.exec();
}
