#pragma once

#include "ping/PingLoop.h"
#include "texts/LanguageTable.h"

#include <QString>

// The Update Device dialog's connection test run to its end, for a caller without a window
// (talvencfg-cli's ping and update): `text` is read as a device address (deviceAddress()) and
// pinged with the system's echo client (PingLoop) while an event loop runs. Returns the outcome;
// *message gets the dialog's result text in the language of `texts`, and the reason with it when
// the address or the system refused: Failed (no device address, or no echo could be sent) and
// NotAllowed (the computer lets the program send no echo).
[[nodiscard]] PingOutcome pingDevice(const QString &text, QString *message,
                                     const LanguageTable &texts = LanguageTable::english());
