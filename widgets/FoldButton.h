#pragma once

#include <QAbstractButton>

// The small button at the top right of a group box that collapses the group (arrow up) or
// expands it again (arrow down).
class FoldButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Direction { Collapse, Expand };

    FoldButton(Direction direction, QWidget *parent);

    Direction direction() const { return m_direction; }
    QSize sizeHint() const override { return {11, 11}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    Direction m_direction;
};
