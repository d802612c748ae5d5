// Prints the configurator's cold start to a shown main window, with the share of each step, so that
// a regression shows where it came from. Each start is a fresh process (this program run with
// --child), timed on the monotonic clock from just before it is spawned:
//   library loading   spawn to main(): the loader mapping and relocating Qt and the program
//   application       constructing QApplication (the platform plugin, fonts)
//   settings          reading Oxlen.xml
//   language          loading the language table
//   window            constructing the main window (its own settings and language reading excluded)
//   shown             show() until the window is exposed
// The steps are those of app/main.cpp. Run on the platform to be measured, e.g. under
// `xvfb-run -a` or with QT_QPA_PLATFORM=offscreen.
// Usage: bench_startup [PROGRAM_DIR] [RUNS]
#include "app/ui/MainWindow.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"
#include "settings/ProgramSettings.h"
#include "i18n/LanguageFile.h"

#include <QApplication>
#include <QProcess>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

qint64 now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

constexpr int StepCount = 6;
const char *const StepNames[StepCount] = {"library loading", "application", "settings",
                                          "language",        "window",      "shown"};

// One start: prints the monotonic time of main() and the end of each step.
int child(int argc, char **argv, const QString &programDir) {
    const qint64 atMain = now();
    QApplication app(argc, argv);
    const qint64 atApplication = now();
    const AppPaths paths = AppPaths::fromProgramDir(programDir);
    ProgramSettings settings = ProgramSettings::read(paths.oxlenFile());
    const qint64 atSettings = now();
    LanguageTable language;
    LanguageFile::load(language, settings, paths);
    const qint64 atLanguage = now();
    MainWindow window(programDir);
    const qint64 atWindow = now();
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 atShown = now();
    std::printf("%lld %lld %lld %lld %lld %lld\n", atMain, atApplication, atSettings, atLanguage, atWindow,
                atShown);
    return 0;
}

double medianMs(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    return double(values.at(values.size() / 2)) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    const QString programDir =
        argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TALVEN_PROGRAM_DIR);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QList<qint64> steps[StepCount];
    QList<qint64> totals;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        const qint64 atSpawn = now();
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), programDir});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            std::fprintf(stderr, "a start failed: %s\n", process.readAllStandardError().constData());
            return 1;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != StepCount) {
            std::fprintf(stderr, "unexpected child output\n");
            return 1;
        }
        qint64 previous = atSpawn;
        qint64 times[StepCount];
        for (int i = 0; i < StepCount; ++i)
            times[i] = fields[i].toLongLong();
        // The window step counts its own reading of the settings and the language once only.
        for (int i = 0; i < StepCount; ++i) {
            qint64 step = times[i] - previous;
            if (i == 4)
                step -= (times[2] - times[1]) + (times[3] - times[2]);
            steps[i].append(step);
            previous = times[i];
        }
        totals.append(times[StepCount - 1] - atSpawn - (times[2] - times[1]) - (times[3] - times[2]));
    }
    const double total = medianMs(totals);
    std::printf(
        "cold start to a shown main window (%s): median %.2f ms over %d starts (target under 100 ms)\n",
        qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default platform")).toLocal8Bit().constData(),
        total, runs);
    for (int i = 0; i < StepCount; ++i)
        std::printf("  %-16s median %7.2f ms  (%4.1f%% of the total median)\n", StepNames[i],
                    medianMs(steps[i]), 100.0 * medianMs(steps[i]) / total);
    return 0;
}
