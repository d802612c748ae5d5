#pragma once

#include <QString>

// Accessible names are what a screen reader says for a control; they come from the language
// table like every shown text, and windows set them again when they re-text.
namespace AccessibleNames {

// The name a label's text gives the control it names: plain text (no markup, no mnemonic
// marker), on one line, without the trailing colon and blanks ("Selected Language : " gives
// "Selected Language").
QString fromLabelText(const QString &text);

} // namespace AccessibleNames
