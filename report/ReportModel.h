#pragma once

#include "comm/CommSettings.h"
#include "history/HistoryRecords.h"
#include "history/ImageFacts.h"
#include "texts/LanguageTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppPaths;

// What the installer types in before saving the report.
struct ReportInput {
    QString installer;
    QString customer;
    QString notes;
    QDateTime created; // the report's date; the current time when not set
};

// One meter of the access list as the report lists it. No key: only its fingerprint.
struct ReportMeter {
    int row = 0;
    bool enabled = true;
    QString manufacturerId;      // the cell's text, "0x2C2D"
    QString manufacturerLetters; // "KAM"; empty when the cell does not read
    QString address;             // the cell's text, "0x75175732"
    QString version;
    QString deviceType;
    std::optional<quint8> deviceTypeCode;
    QString mnemonic;
    QString keyFingerprint; // empty: no key switched on
    // The last key check or hearing of this row's meter, when one is recorded.
    std::optional<KeyCheckRecord> verified;

    // How the report names the meter in its lists: "row 3 (KAM 0x75175732, Flat 12)".
    [[nodiscard]] QString label() const;
};

// Everything a commissioning report says, gathered once from the configuration, its history and
// the installer's input; the writers only lay it out.
struct ReportModel {
    QString configuration;
    QString program;
    QString version;
    ReportInput input;
    CommSettings comm;
    bool commSaved = false; // ParGen.xml exists (else the settings are the defaults)
    ImageFacts image;
    QList<ReportMeter> meters;
    HistoryEntries history;
    QString historyProblem; // why the history was not read (too large, not a file); empty when read

    [[nodiscard]] std::optional<UpdateRecord> lastUpdate() const;
    [[nodiscard]] bool anyVerified() const;
    [[nodiscard]] QList<const ReportMeter *> switchedOff() const;
    [[nodiscard]] QList<const ReportMeter *> keyless() const; // enabled meters without a key
};

// Builds the report of the configuration current in `paths`. Fails only when a settings file
// cannot be read; a history that cannot be read is named in the report (historyProblem).
[[nodiscard]] bool buildReport(const AppPaths &paths, const ReportInput &input, ReportModel *model,
                               QString *error, const LanguageTable &texts = LanguageTable::english());
