#include "checks/ConfigCheck.h"
#include "checks/ConfigWarnings.h"
#include "cli/CliCommand.h"
#include "cli/MeterIdsText.h"
#include "comm/NetworkSanity.h"
#include "config/ConfigLock.h"
#include "files/BoundedFile.h"
#include "history/KeyCheckHistory.h"
#include "meters/AccessValidation.h"
#include "meters/MediumName.h"
#include "meters/ReadingText.h"
#include "meters/TelegramCheck.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"
#include "wmbus/MeterIdentity.h"
#include "xml/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

struct CheckResult {
    bool failed = false;
    bool warned = false;
};

// Reads both files as their dialogs do and prints every reason a dialog would refuse to save or
// would complain on opening, then every warning about what the device would get.
CheckResult checkConfiguration(const AppPaths &paths) {
    const LanguageTable &texts = LanguageTable::english();
    CheckResult result;
    const auto report = [&result](const QString &file, const QString &line) {
        Cli::out() << file << ": " << line << '\n';
        result.failed = true;
    };
    const auto warn = [&result](const QString &file, const QStringList &lines) {
        for (const QString &line : lines)
            Cli::out() << file << ": warning: " << Cli::shown(line) << '\n';
        result.warned = result.warned || !lines.isEmpty();
    };
    // The bytes of a file that exists and can be read; nothing otherwise (reading reports that).
    const auto bytesOf = [](const QString &path) {
        QByteArray bytes;
        return XmlFile::readBounded(path, &bytes, nullptr) ? bytes : QByteArray();
    };
    const QString parGen = QFileInfo(paths.parGenFile()).fileName();
    const QString access = QFileInfo(paths.accessFile()).fileName();

    for (const ConfigFailure &failure : configurationFailures(paths, texts)) {
        QString line = failure.message;
        // The dialog would show its defaults, so the reason is said here.
        if (failure.file == parGen && XmlFile::isAbsent(paths.parGenFile()))
            line += QStringLiteral(" (%1 does not exist: the device would get the image's reset values, "
                                   "such as port 0 and no radio mode, not the dialog's defaults)")
                        .arg(parGen);
        report(failure.file, line);
    }

    warn(parGen, commSettingsWarnings(bytesOf(paths.parGenFile())));
    // Settings a network could not use, as Set Communication asks about them at OK.
    if (CommSettings settings; !XmlFile::isAbsent(paths.parGenFile()) &&
                               CommSettings::read(paths.parGenFile(), &settings, nullptr)) {
        QStringList lines;
        for (const NetworkWarning &warning : networkWarnings(settings))
            lines << networkWarningText(texts, warning);
        warn(parGen, lines);
    }
    warn(access, accessListWarnings(bytesOf(paths.accessFile())));
    return result;
}

QJsonObject idsJson(const MeterIds &ids) {
    return {
        {QStringLiteral("manufacturer"), MeterIdentity::manufacturerLetters(ids.manufacturer)},
        {QStringLiteral("manufacturer_id"), MeterIdentity::hexText(ids.manufacturer, 4)},
        {QStringLiteral("id"), MeterIdentity::printedId(ids.address)},
        {QStringLiteral("address"), MeterIdentity::hexText(ids.address, 8)},
        {QStringLiteral("version"), MeterIdentity::hexText(ids.version, 2)},
        {QStringLiteral("device_type"), MeterIdentity::hexText(ids.deviceType, 2)},
        {QStringLiteral("medium"), mediumName(LanguageTable::english(), ids.deviceType)},
    };
}

QString rowText(const RowHearing &row) {
    switch (row.state) {
    case RowKeyState::NotHeard:
        return QStringLiteral("not heard");
    case RowKeyState::Correct:
        return QStringLiteral("heard, the key opens its telegrams");
    case RowKeyState::CorrectNoMac:
        return QStringLiteral("heard, the key decrypts its telegrams, but they carry no MAC to confirm it");
    case RowKeyState::Wrong:
        return QStringLiteral("heard, the key does NOT open its telegrams");
    case RowKeyState::Missing:
        return QStringLiteral("heard, it encrypts but the row has no key switched on");
    case RowKeyState::NotNeeded:
        return QStringLiteral("heard, it does not encrypt: no key needed");
    case RowKeyState::Unsupported:
        break;
    }
    return QStringLiteral("heard, encrypted in a way this program cannot check");
}

// A heard meter's main reading (and its records' state) in its JSON object.
void insertReading(QJsonObject *o, const TelegramReading &reading) {
    const QString line = ReadingText::mainReadingLine(reading);
    o->insert(QStringLiteral("main_reading"), line.isEmpty() ? QJsonValue() : QJsonValue(line));
    if (reading.main.reading)
        o->insert(QStringLiteral("main_record"),
                  ReadingText::recordJson(reading.records.at(*reading.main.reading)));
}

// check CONFIG_DIR --telegrams FILE: the list's enabled rows against captured telegrams. Exit 1 when
// a heard meter's key is wrong or missing, 2 when the list or the file cannot be read.
int checkTelegramFile(const AppPaths &paths, const QString &file, bool json) {
    QList<AccessRow> rows;
    QString error;
    if (!readAccessList(paths.accessFile(), &rows, &error))
        return Cli::fail(QStringLiteral("check: %1").arg(error));
    QByteArray input;
    if (!BoundedFile::readFile(file, MaxTelegramInput, &input, &error))
        return Cli::fail(QStringLiteral("check: %1: %2").arg(file, error));
    // AES (a module loaded now) is needed only when a row has a key to try.
    const bool keys =
        std::any_of(rows.cbegin(), rows.cend(), [](const AccessRow &row) { return rowKey(row).has_value(); });
    if (keys && !aesAvailable(&error))
        return Cli::fail(QStringLiteral("check: %1").arg(error));
    const TelegramCheckResult result = checkTelegrams(rows, telegramLines(QString::fromUtf8(input)));
    // Each meter heard goes into the configuration's history, its key as a fingerprint only.
    if (QString why; !recordKeyChecks(paths.projectDir, rows, result, KeyCheckRecord::How::Telegram,
                                      ConfigLock::CommandWait, &why))
        Cli::err() << "talvencfg-cli: " << why << Qt::endl;

    if (json) {
        QJsonArray rowArray, strangerArray, unreadableArray;
        for (const RowHearing &row : result.rows) {
            QJsonObject o = idsJson(row.ids);
            o.insert(QStringLiteral("row"), row.row);
            o.insert(QStringLiteral("mnemonic"), row.mnemonic);
            o.insert(QStringLiteral("heard"), row.state != RowKeyState::NotHeard);
            o.insert(QStringLiteral("telegrams"), row.telegrams);
            o.insert(QStringLiteral("key"), rowKeyStateName(row.state));
            insertReading(&o, row.reading);
            rowArray.append(o);
        }
        for (const StrangerMeter &s : result.strangers) {
            QJsonObject o = idsJson(s.ids);
            o.insert(QStringLiteral("telegrams"), s.telegrams);
            o.insert(QStringLiteral("security"), s.security);
            insertReading(&o, s.reading);
            strangerArray.append(o);
        }
        for (const UnreadableLine &u : result.unreadable)
            unreadableArray.append(
                QJsonObject{{QStringLiteral("line"), u.line}, {QStringLiteral("error"), u.error}});
        const QJsonObject all{{QStringLiteral("rows"), rowArray},
                              {QStringLiteral("not_in_list"), strangerArray},
                              {QStringLiteral("not_telegrams"), unreadableArray},
                              {QStringLiteral("failed"), result.failed()}};
        Cli::out() << QJsonDocument(all).toJson(QJsonDocument::Indented);
    } else {
        QTextStream &out = Cli::out();
        for (const RowHearing &row : result.rows) {
            out << "row " << row.row;
            if (!row.mnemonic.isEmpty())
                out << " (" << Cli::shown(row.mnemonic) << ')';
            out << ": " << Cli::meterIdsText(row.ids) << ": " << rowText(row);
            if (row.telegrams > 0)
                out << " [" << row.telegrams << (row.telegrams == 1 ? " telegram]" : " telegrams]");
            if (const QString reading = ReadingText::mainReadingLine(row.reading); !reading.isEmpty())
                out << "; main reading: " << Cli::shown(reading);
            out << '\n';
        }
        if (result.rows.isEmpty())
            out << "the list has no enabled rows\n";
        for (const StrangerMeter &s : result.strangers) {
            out << "not in the list: " << Cli::meterIdsText(s.ids) << ", security " << s.security << " ["
                << s.telegrams << (s.telegrams == 1 ? " telegram]" : " telegrams]");
            if (const QString reading = ReadingText::mainReadingLine(s.reading); !reading.isEmpty())
                out << "; main reading: " << Cli::shown(reading);
            out << '\n';
        }
        for (const UnreadableLine &u : result.unreadable)
            out << QDir::toNativeSeparators(file) << ": line " << u.line << ": not a telegram: " << u.error
                << '\n';
    }
    return result.failed() ? Cli::ExitCode::Failed : Cli::ExitCode::Done;
}

} // namespace

namespace Cli {

int check(const Invocation &invocation) {
    if (invocation.isSet(Options::Telegrams))
        return checkTelegramFile(invocation.paths, invocation.value(Options::Telegrams),
                                 invocation.isSet(Options::Json));
    const CheckResult result = checkConfiguration(invocation.paths);
    return result.failed || (result.warned && invocation.isSet(Options::Strict)) ? ExitCode::Failed
                                                                                 : ExitCode::Done;
}

} // namespace Cli
