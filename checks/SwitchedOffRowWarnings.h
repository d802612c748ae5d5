#pragma once

#include <QByteArray>
#include <QStringList>

// The rows of an access list that hold a meter but are switched off: wM-Bus Access asks before it
// saves them, and the device takes none of them. One warning naming the rows as the file numbers
// them ("Rows 6–15 hold a meter but are switched off: ..."), in the language table's English; none
// for a file that does not parse or has no such row.
[[nodiscard]] QStringList switchedOffRowWarnings(const QByteArray &bytes);
