#include "widgets/GlyphButton.h"

#include "widgets/WindowStyle.h"

#include <QEvent>
#include <QPainter>

GlyphButton::GlyphButton(const QString &glyph, QWidget *parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(WindowStyle::windowFont());
    setGlyph(glyph);
}

QIcon GlyphButton::glyphIcon(const QString &glyph) {
    return glyph.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/glyphs/%1.png").arg(glyph));
}

void GlyphButton::setGlyph(const QString &glyph) {
    setIcon(glyphIcon(glyph));
    update();
}

QSize GlyphButton::glyphSize() const {
    // A picture-only button shows its glyph larger.
    return text().isEmpty() ? QSize(32, 32) : QSize(24, 24);
}

QSize GlyphButton::sizeHint() const {
    const QSize glyph = glyphSize();
    if (text().isEmpty())
        return glyph + QSize(12, 12);
    const int glyphWidth = icon().isNull() ? 0 : glyph.width() + 6;
    return {6 + glyphWidth + QFontMetrics(font()).horizontalAdvance(text()) + 6,
            std::max(30, glyph.height() + 6)};
}

bool GlyphButton::event(QEvent *event) {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void GlyphButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = WindowStyle::WindowColour;
    if (isDown())
        fill = WindowStyle::PressedColour;
    else if (isEnabled() && underMouse())
        fill = WindowStyle::HotColour;
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(hasFocus() ? WindowStyle::TitleGrey : WindowStyle::FrameSilver);
    p.setBrush(fill);
    p.drawRoundedRect(frame, 3, 3);

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QSize glyph = glyphSize();
    if (text().isEmpty()) {
        const QRect target((width() - glyph.width()) / 2, (height() - glyph.height()) / 2, glyph.width(),
                           glyph.height());
        icon().paint(&p, target, Qt::AlignCenter, mode);
        return;
    }
    int x = 6;
    if (!icon().isNull()) {
        icon().paint(&p, QRect(x, (height() - glyph.height()) / 2, glyph.width(), glyph.height()),
                     Qt::AlignCenter, mode);
        x += glyph.width() + 6;
    }
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : WindowStyle::TitleGrey);
    p.drawText(QRect(x, 0, width() - x - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
