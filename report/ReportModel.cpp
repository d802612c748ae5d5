/*
 * Reads a configuration's files once and gathers them into a ReportModel for the writers to lay
 * out. buildReport() takes the communication settings, the access list, the image facts and then
 * the history. Unreadable settings or an unreadable access list end the build, while an unreadable
 * history only leaves its reason in the model. The work is done on a local model copied out at the
 * end, so a failed build leaves the caller's model as it was. The small queries work on the
 * finished model and read no files.
 */
#include "report/ReportModel.h"

#include "base/ProductInfo.h"
#include "history/HistoryJournal.h"
#include "history/KeyFingerprint.h"
#include "meters/TelegramCheck.h"
#include "settings/AppPaths.h"
#include "wmbus/MeterIdentity.h"

#include <QFileInfo>

// The trim drops the stray space when letters or address are missing. The joined text is filled in
// last, so a "%1" typed into a mnemonic stays as typed.
QString ReportMeter::label() const {
    QStringList parts;
    const QString id =
        (manufacturerLetters.isEmpty() ? manufacturerId : manufacturerLetters) + u' ' + address;
    parts << id.trimmed();
    if (!mnemonic.trimmed().isEmpty())
        parts << mnemonic.trimmed();
    return QStringLiteral("%1 (%2)").arg(row).arg(parts.join(QStringLiteral(", ")));
}

std::optional<UpdateRecord> ReportModel::lastUpdate() const {
    if (history.updates.isEmpty())
        return std::nullopt;
    return history.updates.constLast();
}

bool ReportModel::anyVerified() const {
    return std::any_of(meters.begin(), meters.end(),
                       [](const ReportMeter &m) { return m.verified.has_value(); });
}

// The pointers lead into `meters`: they hold only while this model lives and its list is not
// changed.
QList<const ReportMeter *> ReportModel::switchedOff() const {
    QList<const ReportMeter *> list;
    for (const ReportMeter &m : meters)
        if (!m.enabled)
            list << &m;
    return list;
}

QList<const ReportMeter *> ReportModel::keyless() const {
    QList<const ReportMeter *> list;
    for (const ReportMeter &m : meters)
        if (m.enabled && m.keyFingerprint.isEmpty())
            list << &m;
    return list;
}

bool buildReport(const AppPaths &paths, const ReportInput &input, ReportModel *model, QString *error,
                 const LanguageTable &texts) {
    ReportModel m;
    // The folder's name: a configuration in PROJECTS and one given by its path alike.
    m.configuration = QFileInfo(paths.projectDir).fileName();
    m.program = ProductInfo::SoftwareCode;
    m.version = ProductInfo::SoftwareVersion;
    m.input = input;
    if (!m.input.created.isValid())
        m.input.created = QDateTime::currentDateTime();
    m.commSaved = QFileInfo::exists(paths.parGenFile());
    if (!CommSettings::read(paths.parGenFile(), &m.comm, error, texts))
        return false;
    QList<AccessRow> rows;
    if (!readAccessList(paths.accessFile(), &rows, error, texts))
        return false;
    m.image = ImageFacts::of(paths.bankBinFile());
    const HistoryJournal journal(paths.projectDir);
    // A failed read may have filled part of the history, so it is emptied and only historyProblem
    // remains.
    if (!journal.read(&m.history, &m.historyProblem, texts))
        m.history = {};

    for (int i = 0; i < rows.size(); ++i) {
        const AccessRow &row = rows.at(i);
        if (endsAccessList(row))
            break;
        ReportMeter meter;
        // Rows count from 1, and the history's checks are matched by this number below.
        meter.row = i + 1;
        meter.enabled = rowEnabled(row);
        meter.manufacturerId = row[AccessManufacturerId].trimmed();
        meter.address = row[AccessAddress].trimmed();
        meter.version = row[AccessVersion].trimmed();
        meter.deviceType = row[AccessDeviceType].trimmed();
        meter.mnemonic = row[AccessMnemonic];
        meter.keyFingerprint = rowKeyFingerprint(row);
        // Without readable ids the letters, the type code and the check stay empty. With them the
        // loop runs through all records without stopping, so the last match in the journal's order
        // wins.
        const std::optional<MeterIds> ids = rowMeterIds(row);
        if (ids) {
            meter.manufacturerLetters = MeterIdentity::manufacturerLetters(ids->manufacturer);
            meter.deviceTypeCode = ids->deviceType;
            // The last check of this row's meter (the row may have held another meter before).
            for (const KeyCheckRecord &check : m.history.keyChecks)
                if (check.row == meter.row && check.meter == *ids)
                    meter.verified = check;
        }
        m.meters << meter;
    }
    *model = m;
    return true;
}
