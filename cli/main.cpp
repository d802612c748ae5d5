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
                              LANGUAGE and MASTER) instead of the usual one
  --print-data-dir            print the data folder in use and end: the program folder for a
                              build or a portable copy, ~/.local/share/talvencfg when installed

Commands:
  lang show [FILE] [--json]   print the language table: the built-in English texts,
                              overlaid with FILE (a .lng file) when given
  lang check FILE             tell, line by line, what a .lng file sets and what it ignores
  image build CONFIG_DIR [-o FILE]
                              build the device image bank.bin from a configuration folder
  image show FILE [--json] [--show-keys]
                              decode a bank.bin for a person
  check CONFIG_DIR [--strict] validate a configuration's files as the dialogs do; warn of traps
  ping ADDRESS                test the connection to a device as the Update Device dialog
                              does; exit 0 found, 1 not found, 2 error

Run 'talvencfg-cli COMMAND --help' for a command's options.
)";

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvencfg-cli"));
    QCoreApplication::setApplicationVersion(ProductInfo::SoftwareVersion);

    QStringList args = QCoreApplication::arguments();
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
    // Options before the command: the data folder.
    QString dataDir;
    bool printDataDir = false;
    while (args.size() > 1 && args.at(1).startsWith(QLatin1String("--"))) {
        const QString option = args.takeAt(1);
        if (option == QLatin1String("--print-data-dir")) {
            printDataDir = true;
        } else if (option == QLatin1String("--data")) {
            if (args.size() < 2 || args.at(1).isEmpty())
                return Cli::fail(QStringLiteral("--data needs a folder"));
            dataDir = args.takeAt(1);
        } else if (option.startsWith(QLatin1String("--data="))) {
            dataDir = option.mid(7);
            if (dataDir.isEmpty())
                return Cli::fail(QStringLiteral("--data needs a folder"));
        } else {
            return Cli::fail(QStringLiteral("unknown option '%1'; see 'talvencfg-cli --help'").arg(option));
        }
    }
    if (printDataDir) {
        Cli::out() << AppPaths::locate(QCoreApplication::applicationDirPath(), dataDir).dataDir << '\n';
        return 0;
    }
    if (args.size() < 2)
        return Cli::fail(QStringLiteral("no command given; see 'talvencfg-cli --help'"));
    const QString subCommand = args.at(1);
    // The sub-command sees "talvencfg-cli COMMAND" as its program name.
    args[0] = args.at(0) + QLatin1Char(' ') + subCommand;
    args.removeAt(1);
    if (subCommand == QLatin1String("lang"))
        return Cli::runLang(args);
    if (subCommand == QLatin1String("image"))
        return Cli::runImage(args);
    if (subCommand == QLatin1String("check"))
        return Cli::runCheck(args);
    if (subCommand == QLatin1String("ping"))
        return Cli::runPing(args);
    return Cli::fail(QStringLiteral("unknown command '%1'; see 'talvencfg-cli --help'").arg(subCommand));
}
