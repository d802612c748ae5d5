// Draws the program's windows into PNG files for the README and for checking the translations:
// a configuration "Demo" with sample values is prepared in a temporary program folder, the main
// window is built on it, and each window is shown and grabbed.
// Usage: talven_screenshots [--language LANGUAGE] OUTPUT_FOLDER [NAME...]
//   NAME: main_window, update_notice, set_communication, wmbus_access, wmbus_access_telegram (with
//   the telegram menu open on a row), update_device (default: all).
//   Without --language the windows speak English and the pictures are NAME.png; with it, the
//   language file of that name from the built program folder is used and they are
//   NAME_LANGUAGE.png. (scripts/screenshots.sh runs it.)
#include "app/ui/MainWindow.h"
#include "comm/CommSettings.h"
#include "common/ProgramSettings.h"
#include "meters/AccessList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>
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

bool save(QWidget *window, const QString &path) {
    window->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const bool ok = window->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    window->hide();
    return ok;
}

// wM-Bus Access with the telegram menu of its second row open. The menu is a window of its own, so
// it is drawn onto the dialog's picture where it stands.
bool saveWithMenu(QWidget *dialog, const QString &path) {
    dialog->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("ASG"));
    if (!grid)
        return false;
    const QPoint at = grid->visualRect(grid->model()->index(2, 3)).center();
    grid->setCurrentCell(2, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    auto *menu = grid->findChild<QMenu *>(QStringLiteral("TelegramMenu"));
    QPixmap picture = dialog->grab();
    if (menu && menu->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(dialog->mapFromGlobal(menu->pos()), menu->grab());
        menu->hide();
    }
    const bool ok = menu && picture.save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    dialog->hide();
    return ok;
}

// Copies the shipped language files (and flag pictures) into `programDir` and makes `language`
// the one the program starts with; false when there is no such language.
bool useLanguage(const QString &programDir, const QString &language) {
    const QDir shipped(QStringLiteral(TALVEN_PROGRAM_DIR "/LANGUAGE"));
    if (!shipped.exists(language + QStringLiteral(".lng"))) {
        std::fprintf(stderr, "talven_screenshots: no language file %s.lng in %s\n", qPrintable(language),
                     qPrintable(shipped.path()));
        return false;
    }
    const QDir target(programDir + QStringLiteral("/LANGUAGE"));
    QDir().mkpath(target.path());
    for (const QString &file : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(file), target.filePath(file));
    ProgramSettings settings;
    settings.language = language;
    if (QString error; !settings.save(programDir + QStringLiteral("/Oxlen.xml"), &error)) {
        std::fprintf(stderr, "talven_screenshots: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString language;
    if (args.size() >= 2 && args[0] == QLatin1String("--language")) {
        language = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty() || args[0].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: talven_screenshots [--language LANGUAGE] OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    const QString out = args[0];
    QDir().mkpath(out);
    QTemporaryDir programDir;
    if (!programDir.isValid())
        return 1;
    if (!language.isEmpty() && !useLanguage(programDir.path(), language))
        return 2;

    MainWindow main(programDir.path());
    AppContext &ctx = main.context();
    QDir().mkpath(QDir(ctx.paths.projectsDir).filePath(QStringLiteral("Demo")));
    ctx.paths.setProject(QStringLiteral("Demo"));
    ctx.settings.projectName = QStringLiteral("Demo");
    main.showActiveConfiguration();
    if (QString error; !prepareDemo(ctx.paths, &error)) {
        std::fprintf(stderr, "talven_screenshots: cannot prepare the demo configuration: %s\n",
                     qPrintable(error));
        return 1;
    }

    // The dialogs are the main window's own, found by their object names.
    auto dialog = [&main](const char *name) -> QWidget * {
        return main.findChild<QDialog *>(QLatin1String(name));
    };
    const QList<std::pair<QString, std::function<QWidget *()>>> shots = {
        {QStringLiteral("main_window"),
         [&] {
             main.showUpdateNotice(false);
             return &main;
         }},
        {QStringLiteral("update_notice"),
         [&] {
             main.showUpdateNotice(true);
             return &main;
         }},
        {QStringLiteral("set_communication"), [&] { return dialog("FParGen"); }},
        {QStringLiteral("wmbus_access"), [&] { return dialog("FwMBus_Access"); }},
        {QStringLiteral("wmbus_access_telegram"), [&] { return dialog("FwMBus_Access"); }},
        {QStringLiteral("update_device"), [&] { return dialog("FBootTCP"); }},
    };
    const QStringList wanted = args.mid(1);
    bool ok = true;
    for (const auto &[name, window] : shots) {
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        const QString file = language.isEmpty() ? name : name + QLatin1Char('_') + language;
        QWidget *shown = window();
        if (!shown) {
            std::fprintf(stderr, "talven_screenshots: no window for %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        const QString path = QDir(out).filePath(file + QStringLiteral(".png"));
        ok = (name == QLatin1String("wmbus_access_telegram") ? saveWithMenu(shown, path)
                                                             : save(shown, path)) &&
             ok;
    }
    return ok ? 0 : 1;
}
