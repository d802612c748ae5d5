#include "i18n/ui/LanguageSlotWidget.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Room between the picture and the name.
constexpr int NameGap = 8;

// A flag as the dialog shows it: the colour of its bottom-left pixel is see-through.
QPixmap transparentPicture(const QString &file) {
    const QImage image(file);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return pixmap;
}

} // namespace

LanguageSlotWidget::LanguageSlotWidget(int number, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LanguageSlot%1").arg(number));
    setFocusPolicy(Qt::StrongFocus);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("I_L%1").arg(number));
    m_picture->setFixedSize(PictureSize, PictureSize);
    m_picture->setAlignment(Qt::AlignCenter);
    // A slot without a flag keeps its name where the others have theirs.
    QSizePolicy keepRoom = m_picture->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_picture->setSizePolicy(keepRoom);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("L_L%1").arg(number));
    for (QLabel *clickable : {m_picture, m_name}) {
        clickable->setCursor(Qt::PointingHandCursor);
        clickable->installEventFilter(this);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(NameGap);
    layout->addWidget(m_picture);
    layout->addWidget(m_name, 1, Qt::AlignVCenter);
}

void LanguageSlotWidget::showLanguage(const QString &name, const QString &flagFile) {
    m_name->setText(name);
    const QPixmap flag = flagFile.isEmpty() ? QPixmap() : transparentPicture(flagFile);
    m_picture->setPixmap(flag);
    m_picture->setVisible(!flag.isNull());
}

void LanguageSlotWidget::nameAfterLanguage(const QString &nameTemplate) {
    setAccessibleName(nameTemplate.arg(m_name->text()));
}

bool LanguageSlotWidget::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == m_picture || watched == m_name) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LanguageSlotWidget::keyPressEvent(QKeyEvent *event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
            event->key() == Qt::Key_Enter) {
            emit clicked();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void LanguageSlotWidget::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // The usual dotted frame shows which slot Space chooses.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
