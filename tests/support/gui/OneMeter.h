#pragma once

class QWidget;

namespace TestUtil {

// In an open wM-Bus Access dialog: row 1 becomes one switched-on meter (0x2C2D, 0x12345678,
// version 1, device type 7, no key), then OK is clicked.
void saveOneMeter(QWidget *meterAccess);

} // namespace TestUtil
