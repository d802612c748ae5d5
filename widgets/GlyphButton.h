#pragma once

#include <QAbstractButton>
#include <QIcon>

// The push button of every window: a small picture at the left, the caption left-aligned, the
// window's colour, orange while pressed, yellow while the mouse is over it. Without a caption the
// picture stands in the middle (the icon buttons of the main window).
class GlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    // `glyph` names a picture of the program's resources, e.g. "ok" for ":/glyphs/ok.png".
    GlyphButton(const QString &glyph, QWidget *parent);

    void setGlyph(const QString &glyph);
    static QIcon glyphIcon(const QString &glyph);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QSize glyphSize() const;
};
