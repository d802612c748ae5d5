// Any bytes as the program settings file; what is read must be written and read back the same, and
// the checked writer either refuses or gives bytes that read back the same. The reason given for
// bytes that cannot be read comes only with the defaults.
#include "settings/ProgramSettings.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProgramSettings s = ProgramSettings::fromXml(bytes);
    // The reader that says why: the same values, and a reason only for bytes that gave the defaults.
    QString error;
    if (!(ProgramSettings::fromXml(bytes, &error) == s) || (!error.isEmpty() && !(s == ProgramSettings())))
        __builtin_trap();
    const ProgramSettings again = ProgramSettings::fromXml(s.toXml());
    if (again.projectName != s.projectName || again.deviceAddress != s.deviceAddress ||
        again.language != s.language || again.internetEnabled != s.internetEnabled ||
        again.updateCheckEnabled != s.updateCheckEnabled)
        __builtin_trap();
    QByteArray checked;
    if (s.toCheckedXml(&checked, nullptr) && !(ProgramSettings::fromXml(checked) == s))
        __builtin_trap();
    return 0;
}
