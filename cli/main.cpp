#include "cli/CliCommand.h"
#include "cli/CommandDocs.h"
#include "cli/CommandRunner.h"
#include "settings/AppPaths.h"
#include "base/BinaryStandardStreams.h"
#include "base/ProductInfo.h"
#include "report/PdfRenderer.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace {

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

// A report that may be a PDF: its command is "report" and an argument names a PDF. Decided before
// any application object exists, since only then can it be a QGuiApplication.
bool mayWritePdf(int argc, char *argv[]) {
    int i = 1;
    while (i < argc && QByteArray(argv[i]).startsWith("--data"))
        i += QByteArray(argv[i]) == "--data" ? 2 : 1;
    if (i >= argc || QByteArray(argv[i]) != "report")
        return false;
    for (; i < argc; ++i) {
        const QByteArray arg = QByteArray(argv[i]).toLower();
        if (arg == "pdf" || arg.endsWith(".pdf") || arg.endsWith("=pdf"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    useBinaryStandardStreams();
    // Qt GUI only for a PDF report, from the module talven_pdf: every other command, and a report
    // whose module cannot be loaded (the report then says why), keeps to Qt Core.
    std::unique_ptr<QCoreApplication> application;
    if (mayWritePdf(argc, argv))
        application.reset(PdfRenderer::createApplication(argc, argv));
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvencfg-cli"));
    QCoreApplication::setApplicationVersion(ProductInfo::SoftwareVersion);

    QStringList args = QCoreApplication::arguments();
    QString dataDir;
    if (!takeDataOption(&args, &dataDir))
        return Cli::fail(QStringLiteral("--data needs a folder"));
    // Found once here and handed to the command: no command reads the folders from anywhere else.
    const AppPaths paths = AppPaths::locate(QCoreApplication::applicationDirPath(), dataDir);
    if (args.size() < 2)
        return Cli::fail(QStringLiteral("no command given; see 'talvencfg-cli --help'"));
    const QString command = args.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        Cli::out() << Cli::usageText();
        return Cli::ExitCode::Done;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        Cli::out() << ProductInfo::SoftwareVersion << '\n';
        return Cli::ExitCode::Done;
    }
    // The one option before the command, once --data has been taken out.
    if (command == QLatin1String("--print-data-dir")) {
        Cli::out() << paths.dataDir << '\n';
        return Cli::ExitCode::Done;
    }
    // Not in the usage: the packaging's manual page and completion are these, and a test holds them to it.
    if (command == QLatin1String("--help-man") || command == QLatin1String("--help-bash-completion")) {
        Cli::out() << (command == QLatin1String("--help-man") ? Cli::manPage() : Cli::bashCompletion());
        return Cli::ExitCode::Done;
    }
    if (command.startsWith(QLatin1String("--")))
        return Cli::fail(QStringLiteral("unknown option '%1'; see 'talvencfg-cli --help'").arg(command));
    // The command sees "talvencfg-cli COMMAND" as its program name.
    args[0] = args.at(0) + QLatin1Char(' ') + command;
    args.removeAt(1);
    return Cli::runCommand(command, args, paths);
}
