#include "widgets/ContentScrollArea.h"

#include "widgets/DialogPlacement.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

int panelHeight(const QWidget *panel) {
    return panel ? std::max(panel->sizeHint().height(), panel->minimumHeight()) : 0;
}

} // namespace

ContentScrollArea::ContentScrollArea(QWidget *content, const QWidget *above, const QWidget *below,
                                     QWidget *parent)
    : QScrollArea(parent), m_above(above), m_below(below) {
    setObjectName(QStringLiteral("contentScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a stop of its own on the Tab road: the content's controls are (and are scrolled to).
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The dialog's colour shows through, as where the content stood in the window itself.
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    // The window is fitted before its own showEvent places it (DialogPlacement).
    if (parent)
        parent->installEventFilter(this);
}

QSize ContentScrollArea::room() const {
    const QSize client = largestClientSize(window());
    return QSize(client.width(), std::max(1, client.height() - panelHeight(m_above) - panelHeight(m_below)));
}

void ContentScrollArea::setLeastSize(QSize size) {
    m_least = size;
    updateGeometry();
}

QSize ContentScrollArea::sizeHint() const {
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // Not a minimum size of the content itself: a widget's own minimum size stands for its
    // layout's, so captions longer than the least size would be cut instead of scrolled.
    QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(m_least);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A scroll bar takes room from the content: the hint makes room for it, so nothing is cut.
    const bool vertical = wanted.height() > m_room.height();
    if (vertical)
        wanted.rwidth() += bar;
    if (wanted.width() > m_room.width()) {
        wanted.rheight() += bar;
        if (!vertical && wanted.height() > m_room.height())
            wanted.rwidth() += bar;
    }
    return wanted.boundedTo(m_room);
}

QSize ContentScrollArea::minimumSizeHint() const {
    // Smaller than the content only where the screen is: the content's least size otherwise.
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::minimumSizeHint();
    return content->minimumSizeHint().expandedTo(m_least).boundedTo(m_room);
}

bool ContentScrollArea::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Show && !event->spontaneous()) {
        m_room = room();
        updateGeometry();
        if (QLayout *layout = parentWidget()->layout())
            layout->activate();
    } else if (watched == parentWidget() && event->type() == QEvent::Resize && parentWidget()->isVisible()) {
        // Grown while shown: it stays on the screen.
        keepOnScreen(parentWidget());
    } else if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // The content's layout changes its size: the window follows.
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}
