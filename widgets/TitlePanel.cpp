#include "widgets/TitlePanel.h"

#include "base/ProductInfo.h"
#include "widgets/WindowStyle.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

TitlePanel::TitlePanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("P_Title"));
    WindowStyle::applyWindowLook(this);
    m_codeLabel = WindowStyle::makeTitleCodeLabel(this);
    m_codeLabel->setObjectName(QStringLiteral("L_SW_Code"));
    m_codeLabel->setText(ProductInfo::SoftwareCode);
    m_descriptionLabel = WindowStyle::makeGreyLabel(this, true);
    m_descriptionLabel->setObjectName(QStringLiteral("L_SW_Desc"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(WindowStyle::Metrics::TitleMargins);
    layout->setSpacing(WindowStyle::Metrics::TitleSpacing);
    layout->addWidget(m_codeLabel);
    layout->addWidget(m_descriptionLabel);
    setMinimumHeight(WindowStyle::Metrics::TitlePanelHeight);
}

void TitlePanel::setDescription(const QString &text) {
    m_descriptionLabel->setText(text);
}

QString TitlePanel::description() const {
    return m_descriptionLabel->text();
}

void TitlePanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(WindowStyle::FrameSilver);
    p.drawLine(0, height() - 1, width(), height() - 1);
}
