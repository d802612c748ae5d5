#include "cli/CliCommand.h"
#include "common/ProductInfo.h"

#include <QCoreApplication>

namespace {

const char Usage[] = R"(Usage: talvencfg-cli [--help] [--version] COMMAND [ARGS]

Works on TalvenCfg's files without a display.

Commands:
  lang show [FILE] [--json]   print the language table: the built-in English texts,
                              overlaid with FILE (a .lng file) when given
  lang check FILE             tell, line by line, what a .lng file sets and what it ignores
  image build CONFIG_DIR [-o FILE]
                              build the device image bank.bin from a configuration folder
  image show FILE [--json] [--show-keys]
                              decode a bank.bin for a person
  check CONFIG_DIR [--strict] validate a configuration's files as the dialogs do; warn of traps
  check CONFIG_DIR --telegrams FILE [--json]
                              hold the list's meters against captured telegrams: heard or
                              not, and whether each key opens them; exit 1 wrong or missing
  ping ADDRESS                test the connection to a device as the Update Device dialog
                              does; exit 0 found, 1 not found, 2 error
  telegram show TELEGRAM [--key KEY] [--json]
                              decode a wM-Bus telegram (hex, or - for lines on standard
                              input) and tell whether KEY opens it; exit 1 wrong key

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
    if (command == QLatin1String("telegram"))
        return Cli::runTelegram(args);
    return Cli::fail(QStringLiteral("unknown command '%1'; see 'talvencfg-cli --help'").arg(command));
}
