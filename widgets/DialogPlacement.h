#pragma once

class QWidget;

// Where a dialog opens: centred on the window it belongs to (the main window, wherever it was
// moved), kept inside that screen's free area; a dialog without a parent window opens at the
// screen's centre. Called by each dialog as it is shown, once its size is known.
void centreOnParent(QWidget *dialog);
