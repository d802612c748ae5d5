#pragma once

#include "comm/CommSettings.h"

#include <QList>

// The checks the Set Communication dialog runs before it saves (Controllo_Dati), over the texts as
// typed. Returns the language table index (91 to 107) of every failing check, in the order of the
// checks; empty when the settings may be saved. The dialog shows only the first.
QList<int> commValidationFailures(const CommSettings &settings);
