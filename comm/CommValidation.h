#pragma once

#include "comm/CommSettings.h"

#include "texts/TextId.h"

#include <QList>

// The checks the Set Communication dialog runs before it saves (Controllo_Dati), over the texts as
// typed. Returns the text of every failing check, in the order of the
// checks; empty when the settings may be saved. The dialog shows only the first.
[[nodiscard]] QList<TextId> commValidationFailures(const CommSettings &settings);

// The text of the check of one octet (0 to 3) of an address: CommErrorIp1 ... CommErrorCompanion4.
[[nodiscard]] TextId commOctetFailure(CommSettings::Address address, int octet);
