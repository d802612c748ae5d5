#include "cli/CliCommand.h"
#include "common/AppPaths.h"
#include "common/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const char Usage[] =
    R"(Usage: talvencfg-cli [--help] [--version] [--data DIR] [--print-data-dir] COMMAND [ARGS]

Works on TalvenCfg's files without a display.

Options:
  --data DIR                  use DIR as the data folder (Oxlen.xml, PROJECTS, the user's
                              LANGUAGE and MASTER) instead of the usual one; before or after
                              the command words
  --print-data-dir            print the data folder in use and end: the program folder for a
                              build or a portable copy, ~/.local/share/talvencfg when installed
CONFIG is the name of a configuration in PROJECTS, or the path of a configuration folder.

Commands:
  config new NAME             create a configuration, as New Configuration does
  config list [--json]        list the configurations, as Open Configuration does
  comm show CONFIG [--json]   print the communication settings as KEY=VALUE lines
  comm set CONFIG KEY=VALUE...
                              change communication settings (ip, mask, gateway, port,
                              companion, mode, channel, filter, rssi, lqi, length)
  meters list CONFIG [--json] [--show-keys]
                              print the wM-Bus access list
  meters import CONFIG FILE [--replace | --append]
                              take meters from a CSV file
  meters export CONFIG [-o FILE] [--show-keys]
                              write the access list as a CSV file
  update CONFIG --address A [--fw-write] [--fw-read] [--cfg-write] [--cfg-read] [--no-ping]
                              build bank.bin, ping the device and run the updater
  lang show [FILE] [--json]   print the language table: the built-in English texts,
                              overlaid with FILE (a .lng file) when given
  lang check FILE             tell, line by line, what a .lng file sets and what it ignores
  image build CONFIG... [-o FILE]
                              build the device image bank.bin of each configuration
  image show FILE [--json] [--show-keys]
                              decode a bank.bin for a person
  check CONFIG [--strict]     validate a configuration's files as the dialogs do; warn of traps
  check CONFIG --telegrams FILE [--json]
                              hold the list's meters against captured telegrams: heard or
                              not, and whether each key opens them; exit 1 wrong or missing
  ping ADDRESS                test the connection to a device as the Update Device dialog
                              does; exit 0 found, 1 not found, 2 error
  telegram show TELEGRAM [--key KEY] [--json]
                              decode a wM-Bus telegram (hex, or - for lines on standard
                              input) and tell whether KEY opens it; exit 1 wrong key

Run 'talvencfg-cli COMMAND --help' for a command's options.

Exit codes:
  0  done (ping: device found)
  1  failed: a check refused, a file could not be read or written, the device was not found
  2  wrong use: unknown command, option or key
  3  update: the ping found no device
  4  update: the updater did not end within the time limit
  update ends with the updater's own exit code once the updater has run.
Results go to standard output, errors to standard error.
)";

// Takes every "--data DIR" or "--data=DIR" out of the arguments; false when one lacks its folder.
bool takeDataOption(QStringList *args, QString *dataDir) {
    for (qsizetype i = 1; i < args->size();) {
        const QString &arg = args->at(i);
        if (arg == QLatin1String("--")) // the rest are positional
            break;
        if (arg == QLatin1String("--data")) {
            if (i + 1 >= args->size())
                return false;
            *dataDir = args->at(i + 1);
            args->remove(i, 2);
        } else if (arg.startsWith(QLatin1String("--data="))) {
            *dataDir = arg.mid(7);
            if (dataDir->isEmpty())
                return false;
            args->removeAt(i);
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvencfg-cli"));
    QCoreApplication::setApplicationVersion(ProductInfo::SoftwareVersion);

    QStringList args = QCoreApplication::arguments();
    QString dataDir;
    if (!takeDataOption(&args, &dataDir))
        return Cli::fail(QStringLiteral("--data needs a folder"));
    Cli::setDataDir(dataDir);
    if (args.size() < 2)
        return Cli::fail(QStringLiteral("no command given; see 'talvencfg-cli --help'"));
    const QString command = args.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        Cli::out() << Usage;
        return 0;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        Cli::out() << ProductInfo::SoftwareVersion << '\n';
        return 0;
    }
    // The one option before the command, once --data has been taken out.
    if (command == QLatin1String("--print-data-dir")) {
        Cli::out() << Cli::appPaths().dataDir << '\n';
        return 0;
    }
    if (command.startsWith(QLatin1String("--")))
        return Cli::fail(QStringLiteral("unknown option '%1'; see 'talvencfg-cli --help'").arg(command));
    // The sub-command sees "talvencfg-cli COMMAND" as its program name.
    args[0] = args.at(0) + QLatin1Char(' ') + command;
    args.removeAt(1);
    if (command == QLatin1String("lang"))
        return Cli::runLang(args);
    if (command == QLatin1String("image"))
        return Cli::runImage(args);
    if (command == QLatin1String("check"))
        return Cli::runCheck(args);
    if (command == QLatin1String("ping"))
        return Cli::runPing(args);
    if (command == QLatin1String("config"))
        return Cli::runConfig(args);
    if (command == QLatin1String("comm"))
        return Cli::runComm(args);
    if (command == QLatin1String("meters"))
        return Cli::runMeters(args);
    if (command == QLatin1String("update"))
        return Cli::runUpdate(args);
    if (command == QLatin1String("telegram"))
        return Cli::runTelegram(args);
    return Cli::fail(QStringLiteral("unknown command '%1'; see 'talvencfg-cli --help'").arg(command));
}
