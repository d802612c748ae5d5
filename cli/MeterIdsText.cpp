#include "cli/MeterIdsText.h"

#include "meters/MediumName.h"
#include "texts/LanguageTable.h"
#include "wmbus/MeterIdentity.h"

namespace Cli {

QString meterIdsText(const MeterIds &ids) {
    return QStringLiteral("%1 %2, id %3, version %4, device type %5 (%6)")
        .arg(MeterIdentity::manufacturerLetters(ids.manufacturer),
             MeterIdentity::hexText(ids.manufacturer, 4), MeterIdentity::printedId(ids.address),
             MeterIdentity::hexText(ids.version, 2), MeterIdentity::hexText(ids.deviceType, 2),
             mediumName(LanguageTable::english(), ids.deviceType));
}

} // namespace Cli
