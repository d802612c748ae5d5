// The commands of talvencfg-cli: the one place that says which words, arguments and options each
// has. The runner, the usage text, the manual page and the shell completion are made from it.
#include "cli/CommandTable.h"

#include "cli/CliCommand.h"
#include "texts/LanguageTable.h"
#include "texts/TextId.h"
#include "ping/ValidIP.h"
#include "listen/ReceiverType.h"
#include "report/ReportWriter.h"

namespace {

using namespace Cli::Options;
using Kind = ArgumentKind;

const QString ImageSay = QStringLiteral("image: say 'build CONFIG...' or 'show FILE'");
const QString CommSay = QStringLiteral("comm: say 'show CONFIG' or 'set CONFIG KEY=VALUE...'");
const QString MetersSay =
    QStringLiteral("meters: say 'list CONFIG [--json] [--show-keys]', 'import CONFIG FILE "
                   "[--replace | --append]' or 'export CONFIG [-o FILE] [--show-keys]'");
const QString TelegramSay = QStringLiteral("telegram: use 'telegram show TELEGRAM [--key KEY] [--json]'");
const QString UpdateSay = QStringLiteral("update: say 'CONFIG --address A'");

// The longest --wait of update: a day.
constexpr int MaxWaitSeconds = 86400;

std::optional<QString> checkImageBuild(const QCommandLineParser &parser) {
    if (parser.isSet(Output.name()) && parser.positionalArguments().size() > 2)
        return QStringLiteral("image build: -o takes one configuration");
    return std::nullopt;
}

std::optional<QString> checkConfigDelete(const QCommandLineParser &parser) {
    // A script has no question to answer: the deletion is asked for on its command line.
    if (!parser.isSet(Yes.name()))
        return QStringLiteral("config delete: give --yes to delete the configuration and its files");
    return std::nullopt;
}

std::optional<QString> checkMetersImport(const QCommandLineParser &parser) {
    if (parser.isSet(Replace.name()) && parser.isSet(Append.name()))
        return MetersSay;
    return std::nullopt;
}

std::optional<QString> checkUpdate(const QCommandLineParser &parser) {
    if (!parser.isSet(Address.name()))
        return UpdateSay;
    QString address;
    QString error;
    if (!deviceAddress(LanguageTable::english(), parser.value(Address.name()), &address, &error))
        return QStringLiteral("update: --address %1: %2").arg(parser.value(Address.name()), error);
    if (parser.isSet(Wait.name())) {
        const QString value = parser.value(Wait.name());
        bool ok = false;
        const int seconds = value.toInt(&ok);
        if (!ok || !value.front().isDigit() || seconds > MaxWaitSeconds)
            return QStringLiteral("update: --wait %1: give the seconds to wait, 0 to %2")
                .arg(value)
                .arg(MaxWaitSeconds);
    }
    return std::nullopt;
}

const QString ListenSay = QStringLiteral(
    "listen: say '--receiver im871a|amb8465|rtlwmbus --port PATH [--mode MODE] [--seconds N] [--config NAME] "
    "[--save FILE] [--json]' (rtlwmbus: --port FILE, - for standard input, or -- PROGRAM ARGUMENTS...)");

// The longest --seconds of listen: a day.
constexpr int MaxListenSeconds = 86400;

std::optional<QString> checkListen(const QCommandLineParser &parser) {
    const std::optional<ReceiverType> receiver = receiverTypeOf(parser.value(Receiver.name()));
    if (!parser.isSet(Receiver.name()) || !receiver)
        return ListenSay;
    const bool program = !parser.positionalArguments().mid(1).isEmpty();
    if (parser.isSet(Port.name()) == program || (program && *receiver != ReceiverType::RtlWmbus))
        return ListenSay;
    if (parser.isSet(Mode.name())) {
        if (!radioModeOfText(parser.value(Mode.name())) || *receiver == ReceiverType::RtlWmbus)
            return QStringLiteral("listen: --mode takes S1, T1, C1 or C1+T1 (not for rtlwmbus, whose lines "
                                  "name their mode)");
    }
    if (parser.isSet(Seconds.name())) {
        const QString value = parser.value(Seconds.name());
        bool ok = false;
        const int seconds = value.toInt(&ok);
        if (!ok || !value.front().isDigit() || seconds < 1 || seconds > MaxListenSeconds)
            return QStringLiteral("listen: --seconds %1: give the seconds to listen, 1 to %2")
                .arg(value)
                .arg(MaxListenSeconds);
    }
    return std::nullopt;
}

std::optional<QString> checkReport(const QCommandLineParser &parser) {
    if (!parser.isSet(Output.name()) || parser.value(Output.name()).isEmpty())
        return QStringLiteral("report: give -o FILE");
    if (parser.isSet(Format.name()) ? !reportFormatNamed(parser.value(Format.name()))
                                    : !reportFormatOfPath(parser.value(Output.name())))
        return QStringLiteral("report: say --format pdf, html, csv or json (or end FILE so)");
    return std::nullopt;
}

QList<LeafCommand> makeLeaves() {
    return {
        {.words = {QStringLiteral("config"), QStringLiteral("new")},
         .forms = {{QStringLiteral("NAME"),
                    QStringLiteral("create a configuration, as New Configuration does")}},
         .arguments = {Kind::Text},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = QStringLiteral("config: say 'new NAME'"),
         .handler = Cli::configNew},
        {.words = {QStringLiteral("config"), QStringLiteral("list")},
         .forms = {{QStringLiteral("[--json]"),
                    QStringLiteral("list the configurations, as Open Configuration does")}},
         .options = {&Json},
         .wrongUse = QStringLiteral("config list takes no arguments"),
         .handler = Cli::configList},
        {.words = {QStringLiteral("config"), QStringLiteral("copy")},
         .forms = {{QStringLiteral("NAME NEW [--settings-only]"),
                    QStringLiteral("copy a configuration's settings and meters as a new one (the name\n"
                                   "rules of New Configuration); never its image or log")}},
         .options = {&SettingsOnly},
         .arguments = {Kind::Text, Kind::Text},
         .minArguments = 2,
         .maxArguments = 2,
         .wrongUse = QStringLiteral("config: say 'copy NAME NEW [--settings-only]'"),
         .handler = Cli::configCopy},
        {.words = {QStringLiteral("config"), QStringLiteral("rename")},
         .forms = {{QStringLiteral("NAME NEW"),
                    QStringLiteral("rename a configuration (the name rules of New Configuration)")}},
         .arguments = {Kind::Text, Kind::Text},
         .minArguments = 2,
         .maxArguments = 2,
         .wrongUse = QStringLiteral("config: say 'rename NAME NEW'"),
         .handler = Cli::configRename},
        {.words = {QStringLiteral("config"), QStringLiteral("delete")},
         .forms = {{QStringLiteral("NAME --yes"),
                    QStringLiteral("delete a configuration's folder, when it holds only the program's\n"
                                   "files")}},
         .options = {&Yes},
         .arguments = {Kind::Text},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = QStringLiteral("config: say 'delete NAME --yes'"),
         .check = checkConfigDelete,
         .handler = Cli::configDelete},
        {.words = {QStringLiteral("comm"), QStringLiteral("show")},
         .forms = {{QStringLiteral("CONFIG [--json]"),
                    QStringLiteral("print the communication settings as KEY=VALUE lines")}},
         .options = {&Json},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = CommSay,
         .takesConfig = true,
         .handler = Cli::commShow},
        {.words = {QStringLiteral("comm"), QStringLiteral("set")},
         .forms = {{QStringLiteral("CONFIG KEY=VALUE..."),
                    QStringLiteral("change communication settings (ip, mask, gateway, port,\n"
                                   "companion, mode, channel, filter, rssi, lqi, length)")}},
         .arguments = {Kind::Config, Kind::Setting},
         .minArguments = 2,
         .maxArguments = -1,
         .wrongUse = CommSay,
         .takesConfig = true,
         .handler = Cli::commSet},
        {.words = {QStringLiteral("meters"), QStringLiteral("list")},
         .forms = {{QStringLiteral("CONFIG [--json] [--show-keys]"),
                    QStringLiteral("print the wM-Bus access list")}},
         .options = {&Json, &ShowKeys},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = MetersSay,
         .takesConfig = true,
         .handler = Cli::metersList},
        {.words = {QStringLiteral("meters"), QStringLiteral("import")},
         .forms = {{QStringLiteral("CONFIG FILE [--replace | --append]"),
                    QStringLiteral("take meters from a CSV file")}},
         .options = {&Replace, &Append},
         .arguments = {Kind::Config, Kind::File},
         .minArguments = 2,
         .maxArguments = 2,
         .wrongUse = MetersSay,
         .takesConfig = true,
         .check = checkMetersImport,
         .handler = Cli::metersImport},
        {.words = {QStringLiteral("meters"), QStringLiteral("export")},
         .forms = {{QStringLiteral("CONFIG [-o FILE] [--show-keys]"),
                    QStringLiteral("write the access list as a CSV file")}},
         .options = {&Output, &ShowKeys},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = MetersSay,
         .takesConfig = true,
         .handler = Cli::metersExport},
        {.words = {QStringLiteral("update")},
         .forms = {{QStringLiteral("CONFIG --address A [--fw-write] [--fw-read] [--cfg-write] [--cfg-read] "
                                   "[--no-ping] [--wait SECONDS]"),
                    QStringLiteral("check the configuration, build bank.bin, ping the device and run\n"
                                   "the updater")}},
         .options = {&Address, &FwWrite, &FwRead, &CfgWrite, &CfgRead, &NoPing, &Wait},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = UpdateSay,
         .takesConfig = true,
         .check = checkUpdate,
         .handler = Cli::update},
        {.words = {QStringLiteral("lang"), QStringLiteral("show")},
         .forms = {{QStringLiteral("[FILE] [--json]"),
                    QStringLiteral("print the language table: the built-in English texts,\n"
                                   "overlaid with FILE (a .lng file) when given")}},
         .options = {&Json},
         .arguments = {Kind::LanguageFile},
         .maxArguments = 1,
         .wrongUse = QStringLiteral("lang show: at most one FILE"),
         .handler = Cli::langShow},
        {.words = {QStringLiteral("lang"), QStringLiteral("check")},
         .forms = {{QStringLiteral("FILE"),
                    QStringLiteral("tell, line by line, what a .lng file sets and what it ignores")}},
         .arguments = {Kind::LanguageFile},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = QStringLiteral("lang check: give exactly one FILE"),
         .handler = Cli::langCheck},
        {.words = {QStringLiteral("image"), QStringLiteral("build")},
         .forms = {{QStringLiteral("CONFIG... [-o FILE] [--strict]"),
                    QStringLiteral("build the device image bank.bin of each configuration; warn of\n"
                                   "what the dialogs refuse (--strict: do not build it)")}},
         .options = {&Output, &Strict},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = -1,
         .wrongUse = ImageSay,
         .check = checkImageBuild,
         .handler = Cli::imageBuild},
        {.words = {QStringLiteral("image"), QStringLiteral("show")},
         .forms = {{QStringLiteral("FILE|CONFIG [--json] [--show-keys]"),
                    QStringLiteral("decode a bank.bin (a file, or a configuration's bin/bank.bin)\n"
                                   "for a person")}},
         .options = {&Json, &ShowKeys},
         .arguments = {Kind::FileOrConfig},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = ImageSay,
         .handler = Cli::imageShow},
        {.words = {QStringLiteral("check")},
         .forms = {{QStringLiteral("CONFIG [--strict]"),
                    QStringLiteral("validate a configuration's files as the dialogs do; warn of traps")},
                   {QStringLiteral("CONFIG --telegrams FILE [--json]"),
                    QStringLiteral("hold the list's meters against captured telegrams: heard or\n"
                                   "not, and whether each key opens them; exit 1 wrong or missing")}},
         .options = {&Strict, &Telegrams, &Json},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = QStringLiteral("check: give one CONFIG"),
         .takesConfig = true,
         .configError = QStringLiteral("check: %1"),
         .handler = Cli::check},
        {.words = {QStringLiteral("ping")},
         .forms = {{QStringLiteral("ADDRESS"),
                    QStringLiteral("test the connection to a device as the Update Device dialog\n"
                                   "does; exit 0 found, 1 not found, 2 error")}},
         .arguments = {Kind::Text},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = QStringLiteral("ping takes one ADDRESS"),
         .handler = Cli::ping},
        {.words = {QStringLiteral("telegram"), QStringLiteral("show")},
         .forms = {{QStringLiteral("TELEGRAM [--key KEY] [--json]"),
                    QStringLiteral("decode a wM-Bus telegram (hex, or - for lines on standard\n"
                                   "input) and tell whether KEY opens it; exit 1 wrong key")}},
         .options = {&Key, &Json},
         .arguments = {Kind::Text},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = TelegramSay,
         .handler = Cli::telegramShow},
        {.words = {QStringLiteral("listen")},
         .forms = {{QStringLiteral("--receiver TYPE --port PATH [--mode MODE] [--seconds N] [--config NAME] "
                                   "[--save FILE] [--json]"),
                    QStringLiteral("listen through a USB wM-Bus receiver and hold each telegram\n"
                                   "against the configuration's list; the coverage at the end")},
                   {QStringLiteral("--receiver rtlwmbus -- PROGRAM [ARGUMENTS...]"),
                    QStringLiteral("the same from a radio receiver's text lines printed by PROGRAM")}},
         .options = {&Receiver, &Port, &Mode, &Seconds, &Config, &Save, &Json},
         .arguments = {Kind::Text},
         .minArguments = 0,
         .maxArguments = -1,
         .wrongUse = ListenSay,
         .check = checkListen,
         .handler = Cli::listen},
        {.words = {QStringLiteral("report")},
         .forms = {{QStringLiteral(
                        "CONFIG -o FILE [--format pdf|html|csv|json] [--notes TEXT] [--installer NAME] "
                        "[--customer NAME]"),
                    QStringLiteral("write the commissioning report: settings, image, last update,\n"
                                   "meters and their checks, from the configuration's history")}},
         .options = {&Output, &Format, &Notes, &Installer, &Customer},
         .arguments = {Kind::Config},
         .minArguments = 1,
         .maxArguments = 1,
         .wrongUse = QStringLiteral("report: give one CONFIG and -o FILE"),
         .takesConfig = true,
         .configError = QStringLiteral("report: %1"),
         .check = checkReport,
         .handler = Cli::report},
    };
}

// The help of each first word, as `talvencfg-cli WORD --help` prints it.
QList<CommandGroup> makeGroups() {
    const OptionHelp help; // where the parser's own -h, --help goes
    return {
        {.word = QStringLiteral("config"),
         .description =
             QStringLiteral("Create a configuration in PROJECTS (the rules of New Configuration), "
                            "list them (the order of Open Configuration), copy, rename or delete one. "
                            "Each waits for another writer of the configuration as the other commands do. "
                            "Delete removes only a folder holding nothing but the program's files "
                            "(ParGen.xml, wMBus_Access.xml, bin/bank.bin, updater.log, the lock file) "
                            "and names any other file instead."),
         .options = {help,
                     {&Json, QStringLiteral("list: print a JSON array")},
                     {&SettingsOnly, QStringLiteral("copy: copy ParGen.xml alone, not the meters")},
                     {&Yes, QStringLiteral("delete: needed, as the deletion cannot be undone")}},
         .arguments = {{QStringLiteral("action"),
                        QStringLiteral("new NAME, list, copy NAME NEW, rename NAME NEW, or delete NAME"),
                        {}}},
         .noAction = QStringLiteral("config: say 'new NAME', 'list', 'copy NAME NEW', 'rename NAME NEW' or "
                                    "'delete NAME --yes'")},
        {.word = QStringLiteral("comm"),
         .description = QStringLiteral(
             "Show or change a configuration's communication settings (ParGen.xml) with the checks and "
             "messages of the Set Communication dialog. Keys: ip, mask, companion (dotted address), gateway "
             "(dotted address, or off), port, mode, channel (a text of the dialog's list, or its index from "
             "0), filter, rssi, lqi, length (on or off). Settings not named keep their values; nothing is "
             "written when a check fails."),
         .options = {help, {&Json, QStringLiteral("show: print one JSON object")}},
         .arguments = {{QStringLiteral("action"),
                        QStringLiteral("show CONFIG, or set CONFIG KEY=VALUE..."),
                        {}}},
         .noAction = CommSay},
        {.word = QStringLiteral("meters"),
         .description = QStringLiteral(
             "List a configuration's wM-Bus access list, import meters from a CSV file or export them to "
             "one. The CSV file has a header row naming the columns Enable, ManufacturerID, Address, "
             "Version, DeviceType, Key, KeyEnable, Mnemonic in any order (the first four are needed); comma "
             "or semicolon separated; UTF-8 or Windows-1252. ManufacturerID may be three letters, Key 32 "
             "hexadecimal digits. Import checks every row as the wM-Bus Access dialog does and writes "
             "nothing when one fails."),
         .options = {help,
                     {&Json, QStringLiteral("list: print a JSON array")},
                     {&ShowKeys, QStringLiteral("list, export: include the meter keys")},
                     {&Replace, QStringLiteral("import: the file's meters replace the list")},
                     {&Append, QStringLiteral("import: the file's meters follow the list's")},
                     {&Output, QStringLiteral("export: write FILE instead of standard output")}},
         .arguments = {{QStringLiteral("action"),
                        QStringLiteral("list CONFIG, import CONFIG FILE, or export CONFIG"),
                        {}}},
         .noAction = MetersSay},
        {.word = QStringLiteral("update"),
         .description = QStringLiteral(
             "Check the configuration as Update Device does (both dialogs' checks; a refusal names the step "
             "to go back to), build and save its bin/bank.bin, test the connection (unless --no-ping), then "
             "run the updater beside this program with the dialog's arguments, its output passed through. "
             "Without an option of the four, all four are done, as the dialog's boxes start. The updater is "
             "never stopped: when it has not ended after the wait, it goes on running, its further output "
             "going to updater.log in the configuration's folder. Exit code: the updater's, or 1 when the "
             "configuration is refused or bank.bin cannot be built, 3 when the ping fails, 7 when the "
             "updater is still running after the wait."),
         .options = {help,
                     {&Address, QStringLiteral("the device's IPv4 address")},
                     {&FwWrite, QStringLiteral("write the firmware")},
                     {&FwRead, QStringLiteral("read the firmware back")},
                     {&CfgWrite, QStringLiteral("write bank.bin")},
                     {&CfgRead, QStringLiteral("read bank.bin back")},
                     {&NoPing, QStringLiteral("skip the connection test")},
                     {&Wait, QStringLiteral("wait SECONDS for the updater instead of 150, then leave it "
                                            "running")}},
         .arguments = {{QStringLiteral("CONFIG"), QStringLiteral("the configuration"), {}}},
         .noAction = UpdateSay},
        {.word = QStringLiteral("lang"),
         .description = QStringLiteral("Show the language table or check a .lng file."),
         .options = {help,
                     {&Json, QStringLiteral("show: print one JSON array of the %1 texts").arg(TextCount)}},
         .arguments = {{QStringLiteral("action"), QStringLiteral("show or check"), {}},
                       {QStringLiteral("file"), QStringLiteral("a .lng file"), QStringLiteral("[FILE]")}},
         .noAction = QStringLiteral("lang: say 'show' or 'check'"),
         .unknownAction = QStringLiteral("lang: unknown action '%1'")},
        {.word = QStringLiteral("image"),
         .description = QStringLiteral(
             "Build a device image (bank.bin) or decode one. build makes the image of the files as they "
             "are and prints a warning for each failure of the dialogs' checks (Update Device would refuse "
             "such a configuration); with --strict such a configuration is not built (exit 1)."),
         .options = {help,
                     {&Output,
                      QStringLiteral("build: write the image to FILE instead of CONFIG/bin/bank.bin")},
                     {&Strict, QStringLiteral("build: build nothing for a configuration the dialogs refuse")},
                     {&Json, QStringLiteral("show: print one JSON object")},
                     {&ShowKeys, QStringLiteral("show: print the meter key bytes")}},
         .arguments = {{QStringLiteral("action"), QStringLiteral("build or show"), {}},
                       {QStringLiteral("path"),
                        QStringLiteral("build: CONFIG... (one line for each); show: FILE, or a CONFIG "
                                       "for its bin/bank.bin"),
                        {}}},
         .noAction = ImageSay,
         .unknownAction = QStringLiteral("image: unknown action '%1'; say 'build' or 'show'"),
         .unknownActionWords = 2},
        {.word = QStringLiteral("check"),
         .description =
             QStringLiteral("Check a configuration's ParGen.xml and wMBus_Access.xml as the dialogs "
                            "do; prints every failure, then every warning; exit 1 when there is a "
                            "failure."),
         .options = {{&Strict, QStringLiteral("exit 1 on a warning as well")},
                     {&Telegrams,
                      QStringLiteral("instead, hold the enabled rows against the telegrams in FILE "
                                     "(hex, one per line; # starts a comment line): heard or not, "
                                     "and whether each key opens its meter's telegrams; exit 1 "
                                     "when a key is wrong or missing")},
                     {&Json, QStringLiteral("with --telegrams: one JSON object")},
                     help},
         .arguments = {{QStringLiteral("CONFIG"),
                        QStringLiteral("a configuration in PROJECTS, or a configuration folder"),
                        {}}},
         .noAction = QStringLiteral("check: give one CONFIG")},
        {.word = QStringLiteral("ping"),
         .description =
             QStringLiteral("Test the connection to a device as the Update Device dialog does: "
                            "echoes until two are answered or 10 s have passed. Exit code 0 found, "
                            "1 not found, 2 error."),
         .options = {help},
         .arguments = {{QStringLiteral("ADDRESS"), QStringLiteral("the device's IPv4 address"), {}}},
         .noAction = QStringLiteral("ping takes one ADDRESS")},
        {.word = QStringLiteral("telegram"),
         .description = QStringLiteral(
             "Decode wM-Bus telegrams (hex, from the length byte on; the CRCs of frame formats A and B are "
             "checked and removed) and tell whether a key opens them. Exit 0 when decoded and the key is "
             "correct, not "
             "needed or not given, 1 when the key is wrong, 2 for input that is not a telegram."),
         .options = {{&Key, QStringLiteral("the meter's key, 32 hex digits")},
                     {&Json, QStringLiteral("one JSON object per telegram, one per line")},
                     help},
         .arguments = {{QStringLiteral("show"), QStringLiteral("the action: show"), {}},
                       {QStringLiteral("TELEGRAM"),
                        QStringLiteral(
                            "the telegram as hex, or - to read one telegram per line from standard "
                            "input"),
                        {}}},
         .noAction = TelegramSay},
        {.word = QStringLiteral("listen"),
         .description = QStringLiteral(
             "Listen through a USB wM-Bus receiver (im871a, amb8465: a serial port, a pseudo-terminal's path "
             "too) or a radio receiver's text lines (rtlwmbus: a file, - for standard input, or a PROGRAM "
             "started with its ARGUMENTS after --). The stick is pinged (no answer within 2 s names the "
             "types "
             "tried) and set to the radio mode. Each telegram is printed with its time, radio mode, RSSI and "
             "its verdict against the configuration's access list (--config): its row, whether the row's key "
             "opens it, the main reading; or that it is not on the list. At the end (--seconds, or Ctrl+C) "
             "the "
             "coverage: the rows not heard, heard and with a wrong or missing key, and the meters not on the "
             "list. On Linux the port needs the dialout group. Exit code 0, 1 when a heard meter's key is "
             "wrong "
             "or missing (or --save fails), 2 wrong use, 8 when the receiver cannot be opened, does not "
             "answer "
             "or refuses the mode, 9 when it went away while listening."),
         .options =
             {help,
              {&Receiver, QStringLiteral("im871a, amb8465 or rtlwmbus")},
              {&Port, QStringLiteral("the serial port (/dev/ttyUSB0, COM3); rtlwmbus: a file or -")},
              {&Mode, QStringLiteral("the radio mode: S1, T1 (the default), C1 or C1+T1")},
              {&Seconds, QStringLiteral("stop after N seconds (without it: at Ctrl+C or the input's end)")},
              {&Config, QStringLiteral("the configuration whose list the telegrams are held against")},
              {&Save, QStringLiteral("write the telegrams heard to FILE, one a line with time, RSSI and "
                                     "mode (check --telegrams reads it)")},
              {&Json, QStringLiteral("one JSON object per telegram, one per line, then the coverage")}},
         .arguments = {{QStringLiteral("PROGRAM"),
                        QStringLiteral(
                            "rtlwmbus: the program printing the lines, and its arguments, after --"),
                        QStringLiteral("[-- PROGRAM ARGUMENTS...]")}},
         .noAction = ListenSay},
        {.word = QStringLiteral("report"),
         .description = QStringLiteral(
             "Write a configuration's commissioning report: the device's settings, the image's SHA-256 and "
             "checksum, the last update and its verdict, the meters (key as a fingerprint only) with their "
             "last check against a telegram or hearing on site, RSSI and main reading, and fields for the "
             "installer's and the customer's names and signatures. The format follows FILE's extension "
             "(.pdf, .html, .csv, .json) or --format; the file is written whole or not at all. Exit code 0, "
             "1 when it cannot be written, 2 wrong use."),
         .options = {help,
                     {&Output, QStringLiteral("the report's file")},
                     {&Format, QStringLiteral("pdf, html, csv or json (default: FILE's extension)")},
                     {&Notes, QStringLiteral("free notes printed in the report")},
                     {&Installer, QStringLiteral("the installer's name")},
                     {&Customer, QStringLiteral("the customer's name")}},
         .arguments = {{QStringLiteral("CONFIG"),
                        QStringLiteral("a configuration in PROJECTS, or a configuration folder"),
                        {}}},
         .noAction = QStringLiteral("report: give one CONFIG and -o FILE")},
    };
}

} // namespace

namespace Cli {

const QList<LeafCommand> &leafCommands() {
    static const QList<LeafCommand> leaves = makeLeaves();
    return leaves;
}

const QList<CommandGroup> &commandGroups() {
    static const QList<CommandGroup> groups = makeGroups();
    return groups;
}

QList<const LeafCommand *> leavesOf(const QString &word) {
    QList<const LeafCommand *> leaves;
    for (const LeafCommand &leaf : leafCommands()) {
        if (leaf.words.constFirst() == word)
            leaves.append(&leaf);
    }
    return leaves;
}

const CommandGroup *group(const QString &word) {
    for (const CommandGroup &g : commandGroups()) {
        if (g.word == word)
            return &g;
    }
    return nullptr;
}

} // namespace Cli
