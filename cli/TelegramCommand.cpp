#include "cli/CliCommand.h"
#include "files/BoundedFile.h"
#include "texts/LanguageTable.h"
#include "meters/AccessClipboard.h"
#include "wmbus/MeterIdentity.h"
#include "wmbus/Telegram.h"
#include "wmbus/TelegramReading.h"
#include "meters/TelegramCheck.h"
#include "meters/MediumName.h"
#include "meters/ReadingText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

using MeterIdentity::hexText;

// The fields of one telegram, in the order they are printed.
QList<QPair<QString, QString>> fields(const Telegram &t, KeyVerdict verdict) {
    return {
        {QStringLiteral("manufacturer"), MeterIdentity::manufacturerLetters(t.manufacturer)},
        {QStringLiteral("manufacturer_id"), hexText(t.manufacturer, 4)},
        {QStringLiteral("id"), MeterIdentity::printedId(t.address)},
        {QStringLiteral("address"), hexText(t.address, 8)},
        {QStringLiteral("version"), hexText(t.version, 2)},
        {QStringLiteral("device_type"), hexText(t.deviceType, 2)},
        {QStringLiteral("medium"), mediumName(LanguageTable::english(), t.deviceType)},
        {QStringLiteral("ci"), hexText(t.ci, 2)},
        {QStringLiteral("security"), securityName(t.security)},
        {QStringLiteral("key"), keyVerdictName(verdict)},
    };
}

void printText(const Telegram &t, const TelegramReading &reading) {
    const KeyVerdict verdict = reading.verdict;
    QTextStream &out = Cli::out();
    for (const auto &[name, value] : fields(t, verdict))
        out << name << ": " << value << '\n';
    if (t.security == TelegramSecurity::Unsupported)
        out << "unsupported: " << t.unsupportedReason << '\n';
    if (t.hasLongHeader) // the meter behind a radio adapter, whose identity the IV uses
        out << "long header: " << MeterIdentity::manufacturerLetters(t.headerManufacturer) << ' '
            << hexText(t.headerManufacturer, 4) << ", id " << MeterIdentity::printedId(t.headerAddress)
            << ", version " << hexText(t.headerVersion, 2) << ", device type "
            << hexText(t.headerDeviceType, 2) << " ("
            << mediumName(LanguageTable::english(), t.headerDeviceType) << ")\n";
    if (t.afl.present) {
        out << "afl: message counter "
            << (t.afl.messageCounter ? QString::number(*t.afl.messageCounter) : QStringLiteral("none"));
        if (t.afl.mac.isEmpty())
            out << ", no MAC\n";
        else
            out << ", MAC " << t.afl.mac.size() << " bytes ("
                << (t.afl.macIsCmac()
                        ? QStringLiteral("AES-CMAC")
                        : QStringLiteral("authentication type %1").arg(t.afl.authenticationType))
                << ")\n";
    }
    if (t.frameFormat == TelegramFrame::FormatA)
        out << "frame: format A, block CRCs checked and removed\n";
    else if (t.frameFormat == TelegramFrame::FormatB)
        out << "frame: format B, CRCs checked and removed\n";
    if (reading.status)
        out << "status: " << hexText(*reading.status, 2) << " (" << ReadingText::statusWords(*reading.status)
            << ")\n";
    for (const QString &line : ReadingText::recordLines(reading))
        out << Cli::shown(line) << '\n';
}

void printJson(const Telegram &t, const TelegramReading &reading) {
    QJsonObject object;
    for (const auto &[name, value] : fields(t, reading.verdict))
        object.insert(name, value);
    object.insert(QStringLiteral("security_mode"),
                  t.securityMode ? QJsonValue(*t.securityMode) : QJsonValue());
    const QJsonObject records = ReadingText::recordsJson(reading);
    for (auto it = records.begin(); it != records.end(); ++it)
        object.insert(it.key(), it.value());
    Cli::out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

} // namespace

namespace Cli {

int telegramShow(const Invocation &invocation) {
    const QStringList &positional = invocation.arguments;
    std::optional<AesKey> key;
    if (invocation.isSet(Options::Key)) {
        key = AccessClipboard::parseKeyText(invocation.value(Options::Key));
        if (!key)
            return fail(QStringLiteral("telegram: the key is not 32 hexadecimal digits"));
    }

    // Each input line with its number (0 for the argument itself).
    QList<QPair<int, QString>> inputs;
    if (positional.at(0) == QLatin1String("-")) {
        // Bounded as a telegram file is: a never-ending input is refused, not kept.
        QByteArray bytes;
        if (QString error; !BoundedFile::readStream(fileno(stdin), MaxTelegramInput, &bytes, &error))
            return fail(QStringLiteral("telegram: standard input: %1").arg(error));
        for (const TelegramLine &line : telegramLines(QString::fromUtf8(bytes)))
            inputs.append({line.line, line.text});
        if (inputs.isEmpty())
            return fail(QStringLiteral("telegram: no telegram on standard input"));
    } else {
        inputs.append({0, positional.at(0)});
    }

    int result = ExitCode::Done;
    bool first = true;
    RecordFormats formats; // compact frames read with the layout of a full frame on an earlier line
    for (const auto &[number, text] : inputs) {
        Telegram telegram;
        QString error;
        if (!decodeTelegramText(text, &telegram, &error)) {
            out().flush();
            err() << "talvencfg-cli: telegram: "
                  << (number ? QStringLiteral("line %1: ").arg(number) : QString())
                  << "not a telegram: " << error << Qt::endl;
            result = ExitCode::Usage;
            continue;
        }
        // AES (a module loaded now) is needed only when a key is tried on an encrypted telegram.
        if (key && telegramKeyVerdict(telegram, std::nullopt) == KeyVerdict::NotGiven &&
            !aesAvailable(&error)) {
            out().flush();
            return fail(QStringLiteral("telegram: %1").arg(error));
        }
        const TelegramReading reading = readTelegram(telegram, key, &formats);
        const KeyVerdict verdict = reading.verdict;
        // Only a wrong key fails: one that decrypts mode 7 without a MAC ("decrypts, no MAC") is not
        // wrong, and its "key:" line says that nothing confirmed it.
        if (verdict == KeyVerdict::Wrong && result == ExitCode::Done)
            result = ExitCode::Failed;
        if (invocation.isSet(Options::Json)) {
            printJson(telegram, reading);
        } else {
            if (!first)
                out() << '\n';
            printText(telegram, reading);
        }
        first = false;
    }
    return result;
}

} // namespace Cli
