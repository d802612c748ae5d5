// Draws the program's windows into PNG files for the README: a configuration "Demo" with sample
// values is prepared in a temporary program folder, the main window is built on it, and each
// dialog is shown and grabbed.
// Usage: talven_screenshots OUTPUT_FOLDER [NAME...]   (scripts/screenshots.sh runs it)
#include "app/ui/MainWindow.h"
#include "comm/CommSettings.h"
#include "comm/ui/CommSettingsDialog.h"
#include "meters/AccessList.h"
#include "meters/ui/MeterAccessDialog.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// False with the reason in *error when a file of the configuration could not be written.
bool prepareDemo(const AppPaths &paths, QString *error) {
    QDir().mkpath(paths.projectDir);
    CommSettings comm;
    comm.wmbusMode = 1;
    comm.radioChannel = 0;
    comm.rssiEnabled = true;
    comm.gatewayEnabled = true;
    if (!comm.save(paths.parGenFile, error))
        return false;

    auto row = [](const char *enable, const char *id, const char *address, const char *version,
                  const char *type, bool key, const char *mnemonic) {
        AccessRow r;
        r[AccessEnable] = QLatin1String(enable);
        r[AccessManufacturerId] = QLatin1String(id);
        r[AccessAddress] = QLatin1String(address);
        r[AccessVersion] = QLatin1String(version);
        r[AccessDeviceType] = QLatin1String(type);
        for (int k = 0; k < AccessKeyBytes; ++k)
            r[AccessKey1 + k] =
                key ? QStringLiteral("0x") + QString::number(0x10 + 7 * k, 16).toUpper() : QString();
        r[AccessKeyEnable] = key ? QStringLiteral("Y") : QStringLiteral("N");
        r[AccessMnemonic] = QLatin1String(mnemonic);
        return r;
    };
    return saveAccessList(paths.accessFile,
                          {
                              row("Y", "0x2C2D", "0x12345678", "0x1B", "0x07", true, "Water, kitchen"),
                              row("Y", "0x2C2D", "0x12345679", "0x1B", "0x07", false, "Water, bath"),
                              row("N", "0x0442", "20481024", "3", "4", false, "Heat, spare"),
                          },
                          error);
}

bool save(QWidget *window, const QString &folder, const QString &name) {
    window->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = window->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    window->hide();
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: talven_screenshots OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    const QString out = args[0];
    QDir().mkpath(out);
    QTemporaryDir programDir;
    if (!programDir.isValid())
        return 1;

    MainWindow main(programDir.path());
    AppContext &ctx = main.context();
    QDir().mkpath(QDir(ctx.paths.projectsDir).filePath(QStringLiteral("Demo")));
    ctx.paths.setProject(QStringLiteral("Demo"));
    ctx.settings.projectName = QStringLiteral("Demo");
    main.Show_Active_Configuration();
    if (QString error; !prepareDemo(ctx.paths, &error)) {
        std::fprintf(stderr, "talven_screenshots: cannot prepare the demo configuration: %s\n",
                     qPrintable(error));
        return 1;
    }

    const QList<std::pair<QString, std::function<QWidget *()>>> shots = {
        {QStringLiteral("set_communication"), [&] { return main.FParGen; }},
        {QStringLiteral("wmbus_access"), [&] { return main.FwMBus_Access; }},
    };
    const QStringList wanted = args.mid(1);
    bool ok = true;
    for (const auto &[name, window] : shots)
        if (wanted.isEmpty() || wanted.contains(name))
            ok = save(window(), out, name) && ok;
    return ok ? 0 : 1;
}
