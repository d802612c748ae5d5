#pragma once

#include <QScrollArea>

// The middle of a DialogFrame: it shows the dialog's content whole where the screen has room, and
// scrolls it where it has not. Its size hint is the content's own, never more than the room the
// screen leaves beside the panels above and below it (taken as the dialog is shown), widened by a
// scroll bar where one is needed, so the window's size follows its content with the screen as a
// limit. Each change of the content's size reaches the window's layout at once.
class ContentScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // `content` is shown; `above` and `below` are the dialog's other panels, which always show.
    ContentScrollArea(QWidget *content, const QWidget *above, const QWidget *below, QWidget *parent);

    // The room for the content on the dialog's screen, measured now.
    [[nodiscard]] QSize room() const;
    // The content's least size where the screen has the room (the English one).
    void setLeastSize(QSize size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QWidget *m_above;
    const QWidget *m_below;
    QSize m_least;
    // The room taken as the dialog was last shown; unlimited before.
    QSize m_room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};
