// Prints the configurator's cold start to a shown main window, with the share of each step, so that
// a regression shows where it came from. Each start is a fresh process (this program run with
// --child), timed on the monotonic clock from just before it is spawned:
//   library loading   spawn to main(): the loader mapping and relocating Qt and the program
//   application       constructing QApplication (the platform plugin, fonts)
//   settings          reading Oxlen.xml
//   language          loading the language table
//   window            constructing the main window (its own settings and language reading excluded)
//   shown             show() until the window is exposed
// (and, after the total, the dialogs made once the first frame is painted). The steps are those of
// app/main.cpp. Each start alternates with a start of a bare Qt window of the same size and title
// (QApplication, a QWidget, show() until exposed), the floor any Qt window pays, and the benchmark
// prints the ratio of the two medians and the median of the ratios of the pairs.
// Run on the platform to be measured, e.g. under `xvfb-run -a` or with QT_QPA_PLATFORM=offscreen.
// Usage: bench_startup [PROGRAM_DIR] [RUNS]
#include "app/ui/MainWindow.h"
#include "base/ProductInfo.h"
#include "i18n/LanguageFile.h"
#include "settings/AppPaths.h"
#include "settings/ProgramSettings.h"
#include "texts/LanguageTable.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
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
    MainWindow window(programDir, nullptr, {}, MainWindow::DialogCreation::AfterFirstFrame);
    const qint64 atWindow = now();
    window.show();
    // One pass of the event loop at a time, as exec() takes them: a pass with a time limit would go
    // on to what the program does once the frame is shown.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 atShown = now();
    // The dialogs follow the first frame; a bound keeps a start that never makes them from hanging.
    QElapsedTimer bound;
    bound.start();
    while (!window.findChild<QDialog *>(QStringLiteral("FBootTCP")) && bound.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 atDialogs = now();
    std::printf("%lld %lld %lld %lld %lld %lld %lld %d %d\n", atMain, atApplication, atSettings, atLanguage,
                atWindow, atShown, atDialogs, window.width(), window.height());
    return 0;
}

// One start of the bare window: the floor. Prints the monotonic time at which it was exposed.
int bareChild(int argc, char **argv, const QSize &size) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(ProductInfo::mainCaption(QString()));
    window.resize(size);
    window.show();
    // One pass of the event loop at a time, as exec() takes them: a pass with a time limit would go
    // on to what the program does once the frame is shown.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%lld\n", now());
    return 0;
}

// A start of this program with `arguments`: its output, or empty when it failed.
QByteArray start(const QStringList &arguments, qint64 *atSpawn) {
    QProcess process;
    *atSpawn = now();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(stderr, "a start failed: %s\n", process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput().trimmed();
}

double medianMs(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    return double(values.at(values.size() / 2)) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 3 && qstrcmp(argv[1], "--bare-child") == 0)
        return bareChild(argc, argv, QSize(atoi(argv[2]), atoi(argv[3])));

    QCoreApplication app(argc, argv);
    const QString programDir =
        argc > 1 && argv[1][0] ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TALVEN_PROGRAM_DIR);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QList<qint64> steps[StepCount];
    QList<qint64> totals, dialogs, bares;
    QList<double> ratios;
    for (int run = 0; run < runs; ++run) {
        qint64 atSpawn = 0;
        const QList<QByteArray> fields = start({QStringLiteral("--child"), programDir}, &atSpawn).split(' ');
        if (fields.size() != StepCount + 3) {
            std::fprintf(stderr, "unexpected child output\n");
            return 1;
        }
        qint64 previous = atSpawn;
        qint64 times[StepCount + 1];
        for (int i = 0; i <= StepCount; ++i)
            times[i] = fields[i].toLongLong();
        // The window step counts its own reading of the settings and the language once only.
        for (int i = 0; i < StepCount; ++i) {
            qint64 step = times[i] - previous;
            if (i == 4)
                step -= (times[2] - times[1]) + (times[3] - times[2]);
            steps[i].append(step);
            previous = times[i];
        }
        const qint64 mainTotal =
            times[StepCount - 1] - atSpawn - (times[2] - times[1]) - (times[3] - times[2]);
        totals.append(mainTotal);
        dialogs.append(times[StepCount] - times[StepCount - 1]);
        // Then the bare window of the same size, so that both see the same load.
        qint64 atBareSpawn = 0;
        const QByteArray bare =
            start({QStringLiteral("--bare-child"), QString::fromLatin1(fields[StepCount + 1]),
                   QString::fromLatin1(fields[StepCount + 2])},
                  &atBareSpawn);
        if (bare.isEmpty())
            return 1;
        bares.append(bare.toLongLong() - atBareSpawn);
        ratios.append(double(mainTotal) / double(bares.constLast()));
    }
    const double total = medianMs(totals);
    std::printf(
        "cold start to a shown main window (%s): median %.2f ms over %d starts (target under 100 ms)\n",
        qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default platform")).toLocal8Bit().constData(),
        total, runs);
    for (int i = 0; i < StepCount; ++i)
        std::printf("  %-16s median %7.2f ms  (%4.1f%% of the total median)\n", StepNames[i],
                    medianMs(steps[i]), 100.0 * medianMs(steps[i]) / total);
    std::printf("  then the dialogs, made after the first frame: median %.2f ms (not in the total)\n",
                medianMs(dialogs));
    std::sort(ratios.begin(), ratios.end());
    std::printf("bare Qt window of the same size and title, started in turn: median %.2f ms; "
                "main window / bare window: %.3f (ratio of the medians), %.3f (median of the %d pairs' "
                "ratios); target at most 1.20\n",
                medianMs(bares), total / medianMs(bares), ratios.at(ratios.size() / 2), int(ratios.size()));
    return 0;
}
