#pragma once

#include <QStringList>

class QWidget;

namespace TestUtil {

// The names of the shipped languages (i18n/languages/*.lng without the ending), English first.
QStringList shippedLanguages();

// A QTest data column "language" with one row for each shipped language.
void addShippedLanguageRows();

// Copies the shipped language `language` into the LANGUAGE folder of `programDir` and makes it
// the language of the program settings there, so that a window started in that folder shows it.
void useShippedLanguage(const QString &programDir, const QString &language);

// What a user would see as broken in `window` as it is laid out now: a visible caption (label,
// button, check box, group box title) that does not fit its control, a visible control that
// reaches outside its parent, and two visible sibling controls that overlap. One line for each
// problem, naming the controls; empty when the window is sound. A shown window is checked against
// its screen too (screenProblems()).
QStringList layoutProblems(const QWidget *window);

// What of the shown `window` lies off its screen: its frame outside the screen's free area, or a
// visible button (outside the parts that scroll) that is not whole inside the window and that area.
QStringList screenProblems(const QWidget *window);

} // namespace TestUtil
