// Draws the flag pictures of the shipped languages, and the neutral picture for a language
// without one, as 48 x 48 .bmp files into the folder given as the only argument. The corner
// colour is the transparent key of the Software Options dialog.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <cstdio>
#include <functional>

namespace {

const QColor Key(255, 0, 255);
const QRect Field(2, 9, 44, 30);

void stripes(QPainter &p, const QList<QColor> &colours, Qt::Orientation orientation) {
    const int n = int(colours.size());
    for (int i = 0; i < n; ++i) {
        QRect r = Field;
        if (orientation == Qt::Vertical) {
            r.setLeft(Field.left() + Field.width() * i / n);
            r.setRight(Field.left() + Field.width() * (i + 1) / n - 1);
        } else {
            r.setTop(Field.top() + Field.height() * i / n);
            r.setBottom(Field.top() + Field.height() * (i + 1) / n - 1);
        }
        p.fillRect(r, colours.at(i));
    }
}

void crossed(QPainter &p) {
    const QColor blue(1, 33, 105), red(200, 16, 46);
    p.fillRect(Field, blue);
    p.setClipRect(Field);
    p.setRenderHint(QPainter::Antialiasing);
    const QLineF d1(Field.topLeft(), Field.bottomRight() + QPoint(1, 1));
    const QLineF d2(Field.bottomLeft() + QPoint(0, 1), Field.topRight() + QPoint(1, 0));
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(d1);
    p.drawLine(d2);
    p.setPen(QPen(red, 2));
    p.drawLine(d1);
    p.drawLine(d2);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint c = Field.center();
    p.fillRect(QRect(Field.left(), c.y() - 4, Field.width(), 9), Qt::white);
    p.fillRect(QRect(c.x() - 4, Field.top(), 9, Field.height()), Qt::white);
    p.fillRect(QRect(Field.left(), c.y() - 2, Field.width(), 5), red);
    p.fillRect(QRect(c.x() - 2, Field.top(), 5, Field.height()), red);
    p.setClipping(false);
}

// A globe on a quiet field: a language without a flag of its own.
void neutral(QPainter &p) {
    p.fillRect(Field, QColor(214, 222, 230));
    p.setClipRect(Field);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(Field).center();
    const qreal r = 11;
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(QColor(70, 90, 120), 1.6));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 90, 120), 1.1));
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x() - r * 0.85, c.y() - r * 0.5), QPointF(c.x() + r * 0.85, c.y() - r * 0.5));
    p.drawLine(QPointF(c.x() - r * 0.85, c.y() + r * 0.5), QPointF(c.x() + r * 0.85, c.y() + r * 0.5));
    p.setClipping(false);
}

bool draw(const QString &file, const std::function<void(QPainter &)> &paint) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Key);
    {
        QPainter p(&image);
        paint(p);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Field.adjusted(0, 0, -1, -1));
    }
    if (!image.convertToFormat(QImage::Format_RGB888).save(file, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QColor white(255, 255, 255);
    bool ok = true;
    ok &= draw(dir.filePath(QStringLiteral("English.bmp")), crossed);
    ok &= draw(dir.filePath(QStringLiteral("Italiano.bmp")), [&](QPainter &p) {
        stripes(p, {QColor(0, 146, 70), white, QColor(206, 43, 55)}, Qt::Vertical);
    });
    ok &= draw(dir.filePath(QStringLiteral("Deutsch.bmp")), [](QPainter &p) {
        stripes(p, {QColor(0, 0, 0), QColor(221, 0, 0), QColor(255, 206, 0)}, Qt::Horizontal);
    });
    ok &= draw(dir.filePath(QString::fromUtf8("Fran\xC3\xA7"
                                              "ais.bmp")),
               [&](QPainter &p) {
                   stripes(p, {QColor(0, 85, 164), white, QColor(239, 65, 53)}, Qt::Vertical);
               });
    ok &= draw(dir.filePath(QStringLiteral("DefaultFlag.bmp")), neutral);
    return ok ? 0 : 1;
}
