// talvencfg-cli comm: the Set Communication dialog without a window.
#include "cli/CliCommand.h"
#include "history/SettingsChanges.h"
#include "files/BoundedFile.h"
#include "xml/XmlFile.h"

#include "comm/CommSettings.h"
#include "comm/CommValidation.h"
#include "files/AtomicFile.h"
#include "texts/LanguageTable.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const QStringList Keys = {
    QStringLiteral("ip"),        QStringLiteral("mask"), QStringLiteral("gateway"), QStringLiteral("port"),
    QStringLiteral("companion"), QStringLiteral("mode"), QStringLiteral("channel"), QStringLiteral("filter"),
    QStringLiteral("rssi"),      QStringLiteral("lqi"),  QStringLiteral("length"),
};

QString dotted(const CommSettings::Octets &octets) {
    return QStringList(octets.begin(), octets.end()).join(QLatin1Char('.'));
}

// The four texts of a dotted address, kept as typed so that the dialog's checks judge them. A text
// with fewer parts leaves the missing octets empty (refused by the check of that octet); parts
// beyond the fourth stay with it (and make it fail).
void setDotted(CommSettings::Octets *octets, const QString &value) {
    const QStringList parts = value.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        (*octets)[i] = i < 3 ? parts.value(i) : parts.mid(3).join(QLatin1Char('.'));
}

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// A list choice: its index when in the list, or the stored number as it is.
QString choice(const QStringList &names, int index) {
    return index >= 0 && index < names.size() ? names.at(index) : QString::number(index);
}

// The position of `value` in `names`: an index, or a name compared without regard to letter case
// or runs of blanks.
std::optional<int> choiceIndex(const QStringList &names, const QString &value) {
    bool isNumber = false;
    const int index = value.toInt(&isNumber);
    if (isNumber)
        return index >= 0 && index < names.size() ? std::optional<int>(index) : std::nullopt;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(value.simplified(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

QList<std::pair<QString, QString>> settingsLines(const CommSettings &s) {
    return {
        {QStringLiteral("ip"), dotted(s.ip)},
        {QStringLiteral("mask"), dotted(s.mask)},
        {QStringLiteral("gateway"), s.gatewayEnabled ? dotted(s.gateway) : QStringLiteral("off")},
        {QStringLiteral("port"), s.port},
        {QStringLiteral("companion"), dotted(s.companion)},
        {QStringLiteral("mode"), choice(CommSettings::modeNames(), s.wmbusMode)},
        {QStringLiteral("channel"), choice(CommSettings::channelNames(), s.radioChannel)},
        {QStringLiteral("filter"), onOff(s.filterEnabled)},
        {QStringLiteral("rssi"), onOff(s.rssiEnabled)},
        {QStringLiteral("lqi"), onOff(s.lqiEnabled)},
        {QStringLiteral("length"), onOff(s.lengthEnabled)},
    };
}

int show(const AppPaths &paths, bool json) {
    CommSettings settings;
    QString error;
    if (!CommSettings::read(paths.parGenFile(), &settings, &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    if (!json) {
        for (const auto &[key, value] : settingsLines(settings))
            Cli::out() << key << '=' << value << '\n';
        return Cli::ExitCode::Done;
    }
    QJsonObject o;
    for (const auto &[key, value] : settingsLines(settings))
        o[key] = value;
    o[QStringLiteral("gateway")] =
        settings.gatewayEnabled ? QJsonValue(dotted(settings.gateway)) : QJsonValue();
    for (const auto &[key, on] :
         {std::pair{"filter", settings.filterEnabled}, std::pair{"rssi", settings.rssiEnabled},
          std::pair{"lqi", settings.lqiEnabled}, std::pair{"length", settings.lengthEnabled}})
        o[QLatin1String(key)] = on;
    o[QStringLiteral("modeIndex")] = settings.wmbusMode;
    o[QStringLiteral("channelIndex")] = settings.radioChannel;
    Cli::out() << QJsonDocument(o).toJson(QJsonDocument::Indented);
    return Cli::ExitCode::Done;
}

// Applies one KEY=VALUE; false with the reason when the key or a list value or switch is unknown.
// Addresses and the port are checked afterwards, all together, by the dialog's checks.
bool apply(CommSettings *s, const QString &assignment, QString *error) {
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString key = assignment.left(equals).trimmed().toLower();
    const QString value = assignment.mid(equals + 1).trimmed();
    if (equals < 0 || !Keys.contains(key)) {
        *error = QStringLiteral("unknown setting '%1'; say KEY=VALUE with KEY one of %2")
                     .arg(assignment, Keys.join(QStringLiteral(", ")));
        return false;
    }
    const auto onOffValue = [&](bool *flag) {
        if (value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
            *flag = true;
        else if (value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
            *flag = false;
        else
            *error = QStringLiteral("%1: say on or off, not '%2'").arg(key, value);
        return error->isEmpty();
    };
    const auto listValue = [&](int *index, const QStringList &names) {
        const std::optional<int> found = choiceIndex(names, value);
        if (!found) {
            *error = QStringLiteral("%1: '%2' is none of \"%3\" or 0 to %4")
                         .arg(key, value, names.join(QStringLiteral("\", \"")))
                         .arg(names.size() - 1);
            return false;
        }
        *index = *found;
        return true;
    };
    error->clear();
    if (key == QLatin1String("ip"))
        setDotted(&s->ip, value);
    else if (key == QLatin1String("mask"))
        setDotted(&s->mask, value);
    else if (key == QLatin1String("companion"))
        setDotted(&s->companion, value);
    else if (key == QLatin1String("gateway")) {
        s->gatewayEnabled = value.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
        if (s->gatewayEnabled)
            setDotted(&s->gateway, value);
    } else if (key == QLatin1String("port"))
        s->port = value;
    else if (key == QLatin1String("mode"))
        return listValue(&s->wmbusMode, CommSettings::modeNames());
    else if (key == QLatin1String("channel"))
        return listValue(&s->radioChannel, CommSettings::channelNames());
    else if (key == QLatin1String("filter"))
        return onOffValue(&s->filterEnabled);
    else if (key == QLatin1String("rssi"))
        return onOffValue(&s->rssiEnabled);
    else if (key == QLatin1String("lqi"))
        return onOffValue(&s->lqiEnabled);
    else if (key == QLatin1String("length"))
        return onOffValue(&s->lengthEnabled);
    return true;
}

int set(const AppPaths &paths, const QStringList &assignments) {
    // From reading to writing, no other program changes the configuration.
    ConfigLock lock(paths.projectDir);
    if (!Cli::lockConfiguration(&lock))
        return Cli::ExitCode::Failed;
    CommSettings settings; // the defaults when there is no ParGen.xml yet
    QString error;
    if (!CommSettings::read(paths.parGenFile(), &settings, &error))
        return Cli::fail(error, Cli::ExitCode::Failed);
    for (const QString &assignment : assignments) {
        if (!apply(&settings, assignment, &error))
            return Cli::fail(error);
    }
    const QList<TextId> failures = commValidationFailures(settings);
    if (!failures.isEmpty()) {
        const LanguageTable &texts = LanguageTable::english();
        for (const TextId failure : failures)
            Cli::err() << "talvencfg-cli: " << texts[failure] << '\n';
        Cli::err() << "talvencfg-cli: nothing written" << Qt::endl;
        return Cli::ExitCode::Failed;
    }
    QByteArray bytes;
    QByteArray before; // for the history's list of what changed; none when there was no file
    (void)BoundedFile::readFile(paths.parGenFile(), XmlFile::MaxFileSize, &before);
    if (!settings.toCheckedXml(&bytes, &error) ||
        !writeFileAtomically(paths.parGenFile(), bytes, {.ownerOnly = true}, &error))
        return Cli::fail(QStringLiteral("cannot write %1: %2").arg(paths.parGenFile(), error),
                         Cli::ExitCode::Failed);
    if (!appendSaveEntry(paths.projectDir, QStringLiteral("ParGen.xml"), commSettingsChanges(before, bytes),
                         &error))
        Cli::err() << "talvencfg-cli: " << error << Qt::endl;
    Cli::out() << "wrote " << paths.parGenFile() << '\n';
    return Cli::ExitCode::Done;
}

} // namespace

namespace Cli {

int commShow(const Invocation &invocation) {
    return show(invocation.paths, invocation.isSet(Options::Json));
}

int commSet(const Invocation &invocation) {
    return set(invocation.paths, invocation.arguments);
}

const QStringList &commSettingKeys() {
    return Keys;
}

} // namespace Cli
