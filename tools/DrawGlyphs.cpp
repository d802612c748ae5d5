// Draws the program's button pictures, its logo and its desktop icon as PNG files.
// Usage: talven_draw_glyphs OUTPUT_FOLDER   (scripts/draw_glyphs.sh runs it)
// The pictures are drawn from shapes only, so the result does not depend on installed fonts.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

const QColor Teal(0, 112, 128);
const QColor Orange(255, 128, 0);
const QColor Green(40, 150, 60);
const QColor Red(200, 40, 40);
const QColor Blue(30, 90, 200);
const QColor Grey(100, 100, 100);
const QColor Paper(255, 255, 255);
const QColor Folder(240, 190, 60);

using Drawing = std::function<void(QPainter &)>;

// Every drawing works on a 48 x 48 canvas; the painter is scaled to the picture's size.
QImage render(int size, const Drawing &draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    draw(p);
    return image;
}

QPen pen(const QColor &colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPlus(QPainter &p, QPointF centre, qreal radius, const QColor &colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
    p.setPen(pen(Paper, 3));
    p.drawLine(centre + QPointF(-radius / 2, 0), centre + QPointF(radius / 2, 0));
    p.drawLine(centre + QPointF(0, -radius / 2), centre + QPointF(0, radius / 2));
}

void drawNew(QPainter &p) {
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(30, 4);
    page.lineTo(40, 14);
    page.lineTo(40, 44);
    page.lineTo(10, 44);
    page.closeSubpath();
    p.setPen(pen(Grey, 2));
    p.setBrush(Paper);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(30, 4), QPointF(30, 14), QPointF(40, 14)}));
    p.setPen(pen(QColor(180, 180, 180), 2));
    for (int y : {20, 26, 32})
        p.drawLine(15, y, 30, y);
    drawPlus(p, {35, 36}, 10, Green);
}

void drawOpen(QPainter &p) {
    p.setPen(pen(QColor(170, 120, 20), 2));
    p.setBrush(Folder.darker(115));
    QPainterPath back;
    back.moveTo(4, 12);
    back.lineTo(18, 12);
    back.lineTo(22, 16);
    back.lineTo(40, 16);
    back.lineTo(40, 40);
    back.lineTo(4, 40);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(Folder);
    p.drawPolygon(QPolygonF({QPointF(10, 22), QPointF(46, 22), QPointF(40, 40), QPointF(4, 40)}));
}

void drawComm(QPainter &p) {
    const QPointF hub(24, 24);
    const QPointF nodes[] = {{8, 10}, {40, 10}, {8, 38}, {40, 38}};
    p.setPen(pen(Grey, 3));
    for (const QPointF &n : nodes)
        p.drawLine(hub, n);
    p.setPen(pen(Teal.darker(130), 2));
    p.setBrush(Teal);
    for (const QPointF &n : nodes)
        p.drawEllipse(n, 6, 6);
    p.setBrush(Orange);
    p.setPen(pen(Orange.darker(130), 2));
    p.drawRoundedRect(QRectF(16, 18, 16, 12), 3, 3);
}

void drawMeters(QPainter &p) {
    p.setPen(pen(Grey, 2));
    p.setBrush(Paper);
    p.drawEllipse(QPointF(20, 30), 14, 14);
    p.setPen(pen(Red, 2.5));
    p.drawLine(QPointF(20, 30), QPointF(28, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(Grey);
    p.drawEllipse(QPointF(20, 30), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Teal, 3));
    for (int r : {8, 14, 20})
        p.drawArc(QRectF(34 - r, 14 - r, 2 * r, 2 * r), -10 * 16, 80 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawEllipse(QPointF(34, 14), 3, 3);
}

void drawUpdate(QPainter &p) {
    p.setPen(pen(Teal.darker(130), 2));
    p.setBrush(Teal);
    p.drawRoundedRect(QRectF(6, 28, 36, 16), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    for (int x : {12, 18, 24})
        p.drawEllipse(QPointF(x, 36), 2, 2);
    p.setBrush(Green);
    p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(29, 2), QPointF(29, 14), QPointF(36, 14),
                             QPointF(24, 26), QPointF(12, 14), QPointF(19, 14)}));
}

void drawInfo(QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawEllipse(QPointF(24, 24), 21, 21);
    p.setBrush(Paper);
    p.drawEllipse(QPointF(24, 13), 3.5, 3.5);
    p.drawRoundedRect(QRectF(20.5, 20, 7, 18), 2, 2);
}

void drawOptions(QPainter &p) {
    QPainterPath gear;
    const QPointF c(24, 24);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = 2 * M_PI * i / (teeth * 4);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? 21 : 16;
        const QPointF point = c + QPointF(r * qCos(angle), r * qSin(angle));
        i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(c, 7, 7);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(Grey.darker(130), 1.5));
    p.setBrush(Grey);
    p.drawPath(gear);
}

void drawClose(QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    p.drawEllipse(QPointF(24, 24), 21, 21);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Paper, 4));
    p.drawArc(QRectF(12, 13, 24, 24), 120 * 16, 300 * 16);
    p.drawLine(QPointF(24, 8), QPointF(24, 24));
}

void drawOk(QPainter &p) {
    p.setPen(pen(Green, 7));
    p.drawPolyline(QPolygonF({QPointF(8, 26), QPointF(19, 37), QPointF(40, 11)}));
}

void drawCancel(QPainter &p) {
    p.setPen(pen(Red, 7));
    p.drawLine(QPointF(11, 11), QPointF(37, 37));
    p.drawLine(QPointF(37, 11), QPointF(11, 37));
}

// The product's logo: a gateway box with a "T" and radio waves.
void drawLogo(QPainter &p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    p.setBrush(Paper);
    p.drawRect(QRectF(10, 16, 20, 5));
    p.drawRect(QRectF(17.5, 16, 5, 24));
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Orange, 3));
    for (int r : {6, 12})
        p.drawArc(QRectF(30 - r, 16 - r, 2 * r, 2 * r), 0, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Orange);
    p.drawEllipse(QPointF(30, 16), 2.5, 2.5);
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: talven_draw_glyphs OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char *name;
        int size;
        Drawing draw;
    } pictures[] = {
        {"new", 48, drawNew},         {"open", 48, drawOpen},     {"comm", 48, drawComm},
        {"meters", 48, drawMeters},   {"update", 48, drawUpdate}, {"info", 48, drawInfo},
        {"options", 48, drawOptions}, {"close", 48, drawClose},   {"ok", 48, drawOk},
        {"cancel", 48, drawCancel},   {"logo", 96, drawLogo},     {"talvencfg", 256, drawLogo},
    };
    for (const auto &picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
        if (!render(picture.size, picture.draw).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
