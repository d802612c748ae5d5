#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a dialog opens: centred on the window it belongs to (the main window, wherever it was
// moved), kept inside that screen's free area; a dialog without a parent window opens at the
// screen's centre. Called by each dialog as it is shown, once its size is known.
void centreOnParent(QWidget *dialog);

// The free area (without task bars) of the screen `dialog` opens on: its owner's screen while the
// owner is shown, else its own.
QRect openingArea(const QWidget *dialog);

// The largest client size `dialog` may take on that screen: the free area less the frame the
// window manager adds (known once the window exists, WindowStyle::Metrics::AssumedFrameMargins
// before).
QSize largestClientSize(const QWidget *dialog);

// Moves a shown dialog that sticks out of its screen's free area (it grew) back inside, as far as
// its size lets it; one inside stays where it is.
void keepOnScreen(QWidget *dialog);
