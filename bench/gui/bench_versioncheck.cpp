// How the windows keep running during a check by hand against a server that accepts the
// connection and never answers: the longest gap between two ticks of a 10 ms heartbeat while
// the check lasts (until its time-out). Run on any platform plugin, e.g. QT_QPA_PLATFORM=offscreen.

#include "session/AppContext.h"
#include "i18n/ui/SoftwareOptionsDialog.h"
#include "tests/support/LocalHttpServer.h"
#include "releasecheck/VersionClient.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir programDir;
    AppContext ctx;
    ctx.startUp(programDir.path());
    ctx.settings.internetEnabled = true;
    ctx.settings.updateCheckEnabled = true;

    LocalHttpServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    server.mode = LocalHttpServer::NeverAnswer;

    SoftwareOptionsDialog dialog(ctx, nullptr);
    dialog.versionClient().setBaseUrl(server.baseUrl());
    dialog.show();
    // Both internet options are ticked, so the check starts from its button, as the user starts it.
    auto *checkButton = dialog.findChild<QAbstractButton *>(QStringLiteral("Btn_Check_Update"));
    const auto *answer = dialog.findChild<QLabel *>(QStringLiteral("LL_Check_Update"));
    if (!checkButton || !answer || !checkButton->isEnabled()) {
        std::fprintf(stderr, "the dialog offers no check by hand\n");
        return 1;
    }

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    QObject::connect(&dialog.versionClient(), &VersionClient::checked, &app, [&] {
        heartbeat.stop();
        std::printf("check by hand against a silent server: ended after %lld ms (time-out %d ms)\n",
                    static_cast<long long>(clock.elapsed()), VersionClient::DefaultTimeoutMs);
        std::printf("heartbeat 10 ms: %d ticks, longest gap %lld ms (target under 50 ms)\n", ticks,
                    static_cast<long long>(longest));
        std::printf("answer shown: \"%s\"\n", qPrintable(answer->text()));
        app.quit();
    });
    clock.start();
    heartbeat.start(10);
    checkButton->click();
    return app.exec();
}
