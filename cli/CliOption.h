#pragma once

#include <QString>
#include <QStringList>

// An option of talvencfg-cli's commands: its names ("o" and "output") and, when it takes a value,
// the value's name. Each is defined once here; the commands that accept it list it in the table.
struct CliOption {
    QStringList names;
    QString valueName;

    [[nodiscard]] QString name() const { return names.constLast(); }
    // "--json", "-o": as a person types it.
    [[nodiscard]] static QString typed(const QString &name) {
        return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
};

namespace Cli::Options {

inline const CliOption Json{{QStringLiteral("json")}, {}};
inline const CliOption ShowKeys{{QStringLiteral("show-keys")}, {}};
inline const CliOption Output{{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("FILE")};
inline const CliOption Replace{{QStringLiteral("replace")}, {}};
inline const CliOption Append{{QStringLiteral("append")}, {}};
inline const CliOption Strict{{QStringLiteral("strict")}, {}};
inline const CliOption Telegrams{{QStringLiteral("telegrams")}, QStringLiteral("FILE")};
inline const CliOption Key{{QStringLiteral("key")}, QStringLiteral("KEY")};
inline const CliOption Address{{QStringLiteral("address")}, QStringLiteral("A")};
inline const CliOption FwWrite{{QStringLiteral("fw-write")}, {}};
inline const CliOption FwRead{{QStringLiteral("fw-read")}, {}};
inline const CliOption CfgWrite{{QStringLiteral("cfg-write")}, {}};
inline const CliOption CfgRead{{QStringLiteral("cfg-read")}, {}};
inline const CliOption NoPing{{QStringLiteral("no-ping")}, {}};
inline const CliOption Wait{{QStringLiteral("wait")}, QStringLiteral("SECONDS")};
inline const CliOption SettingsOnly{{QStringLiteral("settings-only")}, {}};
inline const CliOption Yes{{QStringLiteral("yes")}, {}};
inline const CliOption Receiver{{QStringLiteral("receiver")}, QStringLiteral("TYPE")};
inline const CliOption Port{{QStringLiteral("port")}, QStringLiteral("PATH")};
inline const CliOption Mode{{QStringLiteral("mode")}, QStringLiteral("MODE")};
inline const CliOption Seconds{{QStringLiteral("seconds")}, QStringLiteral("N")};
inline const CliOption Config{{QStringLiteral("config")}, QStringLiteral("NAME")};
inline const CliOption Save{{QStringLiteral("save")}, QStringLiteral("FILE")};
inline const CliOption Format{{QStringLiteral("format")}, QStringLiteral("FORMAT")};
inline const CliOption Notes{{QStringLiteral("notes")}, QStringLiteral("TEXT")};
inline const CliOption Installer{{QStringLiteral("installer")}, QStringLiteral("NAME")};
inline const CliOption Customer{{QStringLiteral("customer")}, QStringLiteral("NAME")};

} // namespace Cli::Options
