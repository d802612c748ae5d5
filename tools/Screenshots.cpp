// Draws the program's windows into PNG files for the README and for checking the translations:
// a configuration "Demo" with sample values is prepared in a temporary program folder, the main
// window is built on it, and each window is shown and grabbed.
// Usage: talven_screenshots [--language LANGUAGE] OUTPUT_FOLDER [NAME...]
//   NAME: main_window, update_notice, set_communication, wmbus_access, wmbus_access_telegram (with
//   the telegram menu open on a row), update_device, wmbus_access_decimal_key,
//   wmbus_access_pasted_row (a supplier's row pasted into Manufacturer ID), wmbus_access_paste_refused
//   (the message when a paste does not fit),
//   update_device_refused, set_communication_changed (the question OK asks when another program
//   changed ParGen.xml meanwhile), set_communication_network_warning (addresses a network cannot use,
//   marked), set_communication_network_question (the question at OK about them),
//   wmbus_access_grown (the window made larger), wmbus_access_filtered (Find on a meter id and the rows
//   by Address), wmbus_access_import (Import Meters with a line refused), listen (the Listen window
//   with the receiver simulator), updater_progress, updater_verdict (default: all). The last two run the
//   stand-in updater of the built program folder against its device simulator on a loopback
//   address and take the progress window while it runs and once it has ended.
//   Without --language the windows speak English and the pictures are NAME.png; with it, the
//   language file of that name from the built program folder is used and they are
//   NAME_LANGUAGE.png. (scripts/screenshots.sh runs it.)
#include "app/ui/MainWindow.h"
#include "comm/CommSettings.h"
#include "settings/ProgramSettings.h"
#include "widgets/Messages.h"
#include "image/CreateBin.h"
#include "listen/SerialPort.h"
#include "listen/ui/ListenDialog.h"
#include "meters/AccessImport.h"
#include "meters/AccessList.h"
#include "meters/ui/CsvImportDialog.h"
#include "update/UpdaterCall.h"
#include "update/ui/UpdaterProgressWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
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
    if (!comm.save(paths.parGenFile(), error))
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
    return saveAccessList(paths.accessFile(),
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

// The Listen window on the sample list with the receiver simulator playing a stick: the list's
// first meter heard, two meters not on the list.
bool shootListen(AppContext &ctx, const QString &path) {
    SerialPort::setModuleFolder(QStringLiteral(TALVEN_PROGRAM_DIR "/modules"));
    QTemporaryDir dir;
    const QString telegrams = dir.filePath(QStringLiteral("telegrams.txt"));
    if (QFile file(telegrams); file.open(QIODevice::WriteOnly))
        file.write("16442D2C785634121B077A350000002F2F0C1378563412\n" // water, kitchen: 12345.678 m3
                   "1E44A2057856341200037A350000002F2F007C085453455420434E452F2F2F\n"
                   "16442D2C795634121B077A360000002F2F0C1379563412\n"
                   "1D442D2C325717751B168D206BE3CDAB20609387DFAF9BE3AF65049461BC\n");
    QProcess simulator;
    simulator.start(QStringLiteral(TALVEN_PROGRAM_DIR "/talvengate-receiver-sim"),
                    {QStringLiteral("--receiver"), QStringLiteral("amb8465"), QStringLiteral("--rate"),
                     QStringLiteral("50"), QStringLiteral("--telegrams"), telegrams});
    if (!simulator.waitForStarted(30000) || !simulator.waitForReadyRead(30000))
        return false;
    const QString port = QString::fromLatin1(simulator.readLine().trimmed());
    QList<AccessRow> rows;
    if (!readAccessList(ctx.paths.accessFile(), &rows, nullptr, ctx.lang))
        return false;
    ListenDialog listen(ctx, rows, nullptr);
    listen.show();
    auto *receiver = listen.findChild<QComboBox *>(QStringLiteral("CB_Receiver"));
    receiver->setCurrentIndex(receiver->findText(QStringLiteral("amb8465")));
    listen.findChild<QComboBox *>(QStringLiteral("CB_Port"))->setEditText(port);
    listen.findChild<QAbstractButton *>(QStringLiteral("Btn_Start"))->click();
    QElapsedTimer waited;
    waited.start();
    while (listen.summary().telegrams < 40 && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    listen.refresh();
    const bool ok = save(&listen, path);
    listen.stop();
    simulator.kill();
    simulator.waitForFinished(30000);
    return ok;
}

// Runs the stand-in updater against the simulator with `window` showing it: grabs the window
// into `running` once the firmware is half read back, and into `verdict` at the end. Empty paths
// are not taken.
bool shootUpdater(UpdaterProgressWindow *window, const AppPaths &paths, const QString &caption,
                  const QString &readBackStep, const QString &running, const QString &verdict) {
    const QString programDir = QStringLiteral(TALVEN_PROGRAM_DIR);
    QTemporaryDir device;
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    const QString address = QStringLiteral("127.0.47.11");
    simulator.start(programDir + QStringLiteral("/talvengate-sim"),
                    {QStringLiteral("--address"), address, QStringLiteral("--folder"), device.path(),
                     QStringLiteral("--drop"), QStringLiteral("3"), QStringLiteral("--seed"),
                     QStringLiteral("7")});
    QByteArray said;
    while (!said.contains("listening on") && simulator.waitForReadyRead(5000))
        said += simulator.readAll();
    if (!said.contains("listening on")) {
        std::fprintf(stderr, "talven_screenshots: the simulator did not start: %s\n", said.constData());
        return false;
    }
    // A firmware large enough, and a few datagrams lost, for the run to last some seconds.
    QByteArray firmware;
    for (int i = 0; i < 128 * 1024; ++i)
        firmware += char((i * 31) >> 3);
    QDir().mkpath(paths.masterDir);
    QFile file(paths.firmwareFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(firmware) != firmware.size())
        return false;
    file.close();
    QByteArray image;
    if (QString error; !buildDeviceImage(paths, &image, &error) || !saveDeviceImage(paths, image, &error)) {
        std::fprintf(stderr, "talven_screenshots: no bank.bin: %s\n", qPrintable(error));
        return false;
    }

    bool ok = true;
    bool taken = running.isEmpty();
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("PB_Progress"));
    QObject::connect(bar, &QProgressBar::valueChanged, window, [&](int value) {
        // The last step, read back, in the window's language.
        if (taken || value < 50 ||
            window->findChild<QLabel *>(QStringLiteral("L_Step"))->text() != readBackStep)
            return;
        taken = true;
        // No event processing here: output must not be handled inside the handling of output.
        window->layout()->activate();
        ok = window->grab().save(running, "PNG") && ok;
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(running));
    });
    const UpdaterCall call = buildUpdaterCall(paths, address, UpdateOptions{});
    const QString program = updaterProgramPath(programDir);
    window->begin(caption, program, StartProgramLimit);
    const StartProgramResult result =
        startProgram(window, program, call.arguments, ProgramOutput::Receiver, StartProgramLimit, window);
    window->end(result);
    ok = ok && taken;
    if (!verdict.isEmpty()) {
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        const bool saved = window->grab().save(verdict, "PNG");
        std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(verdict));
        ok = ok && saved;
    }
    window->hide();
    simulator.kill();
    simulator.waitForFinished(5000);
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

    std::unique_ptr<QMessageBox> changedBox;
    const QString supplierRow =
        QStringLiteral("KAM\t0x75175732\t0x1B\t0x16\t0x51728910E66D83F851728910E66D83F8\tFlat 3 kitchen\n");
    // The dialogs are the main window's own, found by their object names.
    auto dialog = [&main](const char *name) -> QWidget * {
        return main.findChild<QDialog *>(QLatin1String(name));
    };
    std::unique_ptr<QMessageBox> refusalBox;
    std::unique_ptr<CsvImportDialog> importPreview;
    std::unique_ptr<QMessageBox> questionBox;
    // Set Communication with the device on its subnet's broadcast address and the gateway outside
    // the subnet: both addresses are marked.
    const auto networkWarning = [&]() -> QWidget * {
        QWidget *comm = dialog("FParGen");
        comm->show(); // loads the file; the fields are typed over after that
        comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_IP4"))->setText(QStringLiteral("255"));
        comm->findChild<QLineEdit *>(QStringLiteral("E_Eth_GAT3"))->setText(QStringLiteral("1"));
        return comm;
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
        // Key bytes and an address typed as plain digits: read as decimal, so marked.
        {QStringLiteral("wmbus_access_decimal_key"),
         [&] {
             QWidget *meters = dialog("FwMBus_Access");
             meters->show(); // loads the list; the cells are typed over after that
             auto *grid = meters->findChild<QTableWidget *>(QStringLiteral("ASG"));
             grid->item(2, 3)->setText(QStringLiteral("12345679"));
             for (int k = 0; k < 4; ++k)
                 grid->item(2, 6 + k)->setText(QString::number(10 + 11 * k));
             grid->item(2, 22)->setText(QStringLiteral("Y"));
             grid->setCurrentCell(2, 23);
             return meters;
         }},
        // A supplier's row (id letters, address, version, device type, key in one cell, name) pasted
        // into row 3's Manufacturer ID: the key spreads over the 16 key cells, the name reaches Mnemonic.
        {QStringLiteral("wmbus_access_pasted_row"),
         [&] {
             QWidget *meters = dialog("FwMBus_Access");
             meters->show();
             auto *grid = meters->findChild<QTableWidget *>(QStringLiteral("ASG"));
             QApplication::clipboard()->setText(supplierRow);
             grid->setCurrentCell(3, 2);
             QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
             QApplication::sendEvent(grid, &paste);
             grid->setCurrentCell(3, 23);
             return meters;
         }},
        // The same row pasted into Key En, where it cannot fit: the message, nothing pasted.
        {QStringLiteral("wmbus_access_paste_refused"),
         [&]() -> QWidget * {
             QWidget *meters = dialog("FwMBus_Access");
             meters->show();
             auto *grid = meters->findChild<QTableWidget *>(QStringLiteral("ASG"));
             QApplication::clipboard()->setText(supplierRow);
             grid->setCurrentCell(4, 22);
             QString refusal;
             const Messages::Handler previous =
                 Messages::setHandler([&refusal](Messages::Kind, const QString &text) {
                     refusal = text;
                     return false;
                 });
             QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
             QApplication::sendEvent(grid, &paste);
             Messages::setHandler(previous);
             meters->hide();
             refusalBox = Messages::messageBox(Messages::Kind::Error, nullptr, refusal);
             return refusalBox.get();
         }},
        {QStringLiteral("set_communication_network_warning"), networkWarning},
        {QStringLiteral("set_communication_network_question"),
         [&]() -> QWidget * {
             QWidget *comm = networkWarning();
             QString question;
             const Messages::Handler previous =
                 Messages::setHandler([&question](Messages::Kind, const QString &text) {
                     question = text;
                     return false;
                 });
             comm->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
             Messages::setHandler(previous);
             comm->hide();
             questionBox = Messages::messageBox(Messages::Kind::Question, nullptr, question,
                                                Messages::DefaultAnswer::No);
             return questionBox.get();
         }},
        // wM-Bus Access made larger: more rows and a wider Mnemonic column.
        {QStringLiteral("wmbus_access_grown"),
         [&] {
             QWidget *meters = dialog("FwMBus_Access");
             meters->show();
             meters->resize(1240, 640);
             return meters;
         }},
        // Find on the id printed on the second meter, the rows by Address: it shows with its number.
        {QStringLiteral("wmbus_access_filtered"),
         [&] {
             QWidget *meters = dialog("FwMBus_Access");
             meters->show();
             auto *order = meters->findChild<QComboBox *>(QStringLiteral("CB_Order"));
             const int byAddress = order->findData(int(AccessAddress));
             order->setCurrentIndex(byAddress);
             emit order->activated(byAddress);
             meters->findChild<QLineEdit *>(QStringLiteral("E_Find"))->setText(QStringLiteral("12345679"));
             return meters;
         }},
        // Import Meters: a supplier's file whose third meter's key is too short.
        {QStringLiteral("wmbus_access_import"),
         [&]() -> QWidget * {
             QList<AccessRow> rows;
             if (!readAccessList(ctx.paths.accessFile(), &rows, nullptr, ctx.lang))
                 return nullptr;
             const QByteArray csv = "Enable,ManufacturerID,Address,Version,DeviceType,Key,KeyEnable,Mnemonic\r\n"
                                    "Y,KAM,0x75175732,0x1B,0x16,51728910E66D83F851728910E66D83F8,Y,Flat 3 kitchen\r\n"
                                    "Y,KAM,0x75175733,0x1B,0x16,51728910E66D83F851728910E66D83F8,Y,Flat 3 bath\r\n"
                                    "Y,KAM,0x75175734,0x1B,0x16,51728910E66D83F8,Y,Flat 4 kitchen\r\n";
             importPreview = std::make_unique<CsvImportDialog>(
                 ctx.lang, QStringLiteral("/home/installer/supplier.csv"), csv, AccessImport::listedMeters(rows),
                 &main);
             return importPreview.get();
         }},
        // Update Device on a configuration whose Set Communication was never saved.
        {QStringLiteral("update_device_refused"),
         [&]() -> QWidget * {
             const QByteArray parGen = [&] {
                 QFile file(ctx.paths.parGenFile());
                 return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             }();
             QFile::remove(ctx.paths.parGenFile());
             QString refusal;
             const Messages::Handler previous =
                 Messages::setHandler([&refusal](Messages::Kind, const QString &text) {
                     refusal = text;
                     return false;
                 });
             main.findChild<QAbstractButton *>(QStringLiteral("Btn_CreateBin"))->click();
             Messages::setHandler(previous);
             if (QFile file(ctx.paths.parGenFile()); file.open(QIODevice::WriteOnly))
                 file.write(parGen);
             refusalBox = Messages::messageBox(Messages::Kind::Error, nullptr, refusal);
             return refusalBox.get();
         }},
        // OK in Set Communication after another program changed ParGen.xml: the question asked.
        {QStringLiteral("set_communication_changed"),
         [&]() -> QWidget * {
             QWidget *comm = dialog("FParGen");
             comm->show(); // loads ParGen.xml
             const QByteArray parGen = [&] {
                 QFile file(ctx.paths.parGenFile());
                 return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             }();
             CommSettings other;
             other.port = QStringLiteral("10555");
             if (!other.save(ctx.paths.parGenFile(), nullptr))
                 return nullptr;
             QString question;
             QStringList buttons;
             const Messages::ChoiceHandler previous =
                 Messages::setChoiceHandler([&](const QString &text, const QStringList &names, int, int) {
                     question = text;
                     buttons = names;
                     return 2; // Cancel: nothing written
                 });
             comm->findChild<QAbstractButton *>(QStringLiteral("Btn_OK"))->click();
             Messages::setChoiceHandler(previous);
             comm->hide();
             if (QFile file(ctx.paths.parGenFile()); file.open(QIODevice::WriteOnly))
                 file.write(parGen);
             changedBox = Messages::choiceBox(nullptr, question, buttons, 2, 2);
             return changedBox.get();
         }},
    };
    const QStringList wanted = args.mid(1);
    bool ok = true;
    // The progress window, both pictures from one run.
    const bool progress = wanted.isEmpty() || wanted.contains(QLatin1String("updater_progress"));
    const bool verdict = wanted.isEmpty() || wanted.contains(QLatin1String("updater_verdict"));
    if (progress || verdict) {
        auto *window = main.findChild<UpdaterProgressWindow *>(QStringLiteral("FUpdaterProgress"));
        const auto file = [&](const char *name) {
            return QDir(out).filePath((language.isEmpty()
                                           ? QString::fromLatin1(name)
                                           : QString::fromLatin1(name) + QLatin1Char('_') + language) +
                                      QStringLiteral(".png"));
        };
        ok = window && shootUpdater(window, ctx.paths, ctx.lang[TextId::UpdateCaption],
                                    ctx.lang[TextId::ProgressStepConfigurationReadBack],
                                    progress ? file("updater_progress") : QString(),
                                    verdict ? file("updater_verdict") : QString());
    }
    if (wanted.isEmpty() || wanted.contains(QLatin1String("listen")))
        ok = shootListen(ctx, QDir(out).filePath((language.isEmpty() ? QStringLiteral("listen")
                                                                     : QStringLiteral("listen_") + language) +
                                                 QStringLiteral(".png"))) &&
             ok;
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
