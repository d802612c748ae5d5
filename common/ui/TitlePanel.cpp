#include "common/ui/TitlePanel.h"

#include "common/ui/WindowStyle.h"
#include "common/ProductInfo.h"

#include <QLabel>
#include <QPainter>

TitlePanel::TitlePanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("P_Title"));
    WindowStyle::applyWindowLook(this);
    setFixedHeight(PanelHeight);
    L_SW_Code = WindowStyle::makeTitleCodeLabel(this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setText(ProductInfo::SoftwareCode);
    L_SW_Desc = WindowStyle::makeGreyLabel(this, true);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
}

void TitlePanel::resizeEvent(QResizeEvent *) {
    const int w = width() - 2 * 16;
    L_SW_Code->setGeometry(16, 6, w, 36);
    L_SW_Desc->setGeometry(16, 44, w, 18);
}

void TitlePanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(WindowStyle::FrameSilver);
    p.drawLine(0, height() - 1, width(), height() - 1);
}
