#include "widgets/DialogPlacement.h"

#include "widgets/WindowStyle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The window the dialog belongs to, while it is shown.
const QWidget *shownOwner(const QWidget *dialog) {
    const QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() ? owner : nullptr;
}

const QScreen *openingScreen(const QWidget *dialog) {
    const QWidget *owner = shownOwner(dialog);
    const QScreen *screen = owner ? owner->screen() : dialog->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QRect openingArea(const QWidget *dialog) {
    const QScreen *screen = openingScreen(dialog);
    return screen ? screen->availableGeometry() : QRect();
}

QSize largestClientSize(const QWidget *dialog) {
    QMargins frame = WindowStyle::Metrics::AssumedFrameMargins;
    if (const QWindow *window = dialog->windowHandle(); window && !window->frameMargins().isNull())
        frame = window->frameMargins();
    const QSize area = openingArea(dialog).size();
    if (area.isEmpty())
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return area.shrunkBy(frame).expandedTo(QSize(1, 1));
}

void centreOnParent(QWidget *dialog) {
    const QWidget *owner = shownOwner(dialog);
    const QRect area = openingArea(dialog);
    if (area.isEmpty())
        return;
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    // The frame the window manager adds is not known before the first showing; the client size
    // stands for it then.
    const QSize size = dialog->frameGeometry().size();
    QPoint topLeft = centre - QPoint(size.width() / 2, size.height() / 2);
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    dialog->move(topLeft);
}

void keepOnScreen(QWidget *dialog) {
    const QScreen *screen = dialog->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = dialog->frameGeometry();
    if (area.contains(frame))
        return;
    QPoint topLeft = frame.topLeft();
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    dialog->move(topLeft);
}
