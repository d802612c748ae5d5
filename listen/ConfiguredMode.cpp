#include "listen/ConfiguredMode.h"

#include "comm/CommSettings.h"
#include "comm/RadioModes.h"

#include <QFileInfo>

QString configuredRadioMode(const QString &parGenPath) {
    // No file: no mode to compare with (its defaults are no installer's choice).
    CommSettings settings;
    if (!QFileInfo::exists(parGenPath) || !CommSettings::read(parGenPath, &settings, nullptr))
        return QString();
    return radioModeName(radioModeCode(settings.wmbusMode));
}
