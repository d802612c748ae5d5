#include "widgets/WindowStyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace WindowStyle {

QString fontFamily() {
    static const QString family = QFontDatabase::families().contains(PreferredFamily, Qt::CaseInsensitive)
                                      ? PreferredFamily
                                      : FallbackFamily;
    return family;
}

QFont windowFont(int pixels, bool bold) {
    QFont font(fontFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void applyWindowLook(QWidget *window) {
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, WindowColour);
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    window->setFont(windowFont());
}

static void setTextColour(QLabel *label, const QColor &colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QLabel *makeTitleCodeLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setFont(windowFont(TitlePixels));
    setTextColour(label, TitleGrey);
    return label;
}

QLabel *makeGreyLabel(QWidget *parent, bool bold) {
    auto *label = new QLabel(parent);
    label->setFont(windowFont(FontPixels, bold));
    setTextColour(label, TitleGrey);
    return label;
}

void setDialogFlags(QWidget *dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

} // namespace WindowStyle
