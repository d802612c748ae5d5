#include "app/ui/AboutDialog.h"

#include "session/AppContext.h"
#include "base/ProductInfo.h"
#include "widgets/DialogKeys.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/WebPage.h"
#include "widgets/WindowStyle.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
// The client area; the texts are English only, so it is the size in every language.
constexpr int ClientWidth = 406;
constexpr int ClientHeight = 148;
constexpr QMargins Margins{12, 12, 12, 10};
constexpr QSize LogoSize{81, 81};
constexpr QSize OkButtonSize{81, 30};
constexpr int ColumnSpacing = 15; // the texts start at 108
constexpr int CaptionWidth = 120; // the values start at 232
constexpr int CaptionSpacing = 4;
// Text rows at 12, 32, 54, 72 and 90.
constexpr int TitleSpacing = 7; // under "Software Oxlen "
constexpr int DescriptionSpacing = 9;
constexpr int ValueRowSpacing = 5;
} // namespace

AboutDialog::AboutDialog(AppContext &context, QWidget *parent) : QDialog(parent), m_ctx(context) {
    setObjectName(QStringLiteral("FAbout"));
    // No title panel and no language texts: of the shared frame only the flags and the look apply.
    WindowStyle::setDialogFlags(this);
    WindowStyle::applyWindowLook(this);
    setWindowTitle(QStringLiteral("About..."));

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("Image_Logo"));
    m_logo->setFixedSize(LogoSize);
    m_logo->setPixmap(QPixmap(QStringLiteral(":/glyphs/logo.png")));
    m_logo->setScaledContents(true);
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->installEventFilter(this);

    auto label = [this](const char *name, bool bold, const QString &text = QString()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(WindowStyle::windowFont(WindowStyle::FontPixels, bold));
        return l;
    };
    QLabel *software = label("L_Software", true, QStringLiteral("Software Oxlen "));
    m_descriptionLabel = label("L_Desc", false);
    QLabel *codeCaption = label("L_Code_Caption", false, QStringLiteral("Software Code : "));
    m_codeLabel = label("L_Code", true);
    QLabel *versionCaption = label("L_Version_Caption", false, QStringLiteral("Version :"));
    m_versionLabel = label("L_Version", true);
    QLabel *documentCaption = label("L_Doc_Caption", false, QStringLiteral("Document Code :"));
    m_documentLabel = label("L_Doc", true);

    m_webLabel = label("L_Web", false, ProductInfo::WebDomain);
    QFont link = m_webLabel->font();
    link.setUnderline(true);
    m_webLabel->setFont(link);
    QPalette pal = m_webLabel->palette();
    pal.setColor(QPalette::WindowText, WindowStyle::LinkBlue);
    m_webLabel->setPalette(pal);
    m_webLabel->setCursor(Qt::PointingHandCursor);
    m_webLabel->installEventFilter(this);

    m_okButton = new GlyphButton(QStringLiteral("ok"), this);
    m_okButton->setObjectName(QStringLiteral("Btn_OK"));
    m_okButton->setText(QStringLiteral("OK"));
    m_okButton->setFixedSize(OkButtonSize);
    connect(m_okButton, &QAbstractButton::clicked, this, &QDialog::accept);
    DialogKeys::of(this)->setDefaultButton(m_okButton);

    // The logo over the OK button at the left; the texts and values at the right, the web
    // address at the bottom right.
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(m_logo);
    left->addStretch(1);
    left->addWidget(m_okButton);

    auto *values = new QGridLayout;
    values->setHorizontalSpacing(CaptionSpacing);
    values->setVerticalSpacing(ValueRowSpacing);
    values->setColumnMinimumWidth(0, CaptionWidth);
    values->setColumnStretch(1, 1);
    const std::pair<QLabel *, QLabel *> rows[] = {
        {codeCaption, m_codeLabel}, {versionCaption, m_versionLabel}, {documentCaption, m_documentLabel}};
    for (int r = 0; r < int(std::size(rows)); ++r) {
        values->addWidget(rows[r].first, r, 0);
        values->addWidget(rows[r].second, r, 1);
    }

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(software);
    right->addSpacing(TitleSpacing);
    right->addWidget(m_descriptionLabel);
    right->addSpacing(DescriptionSpacing);
    right->addLayout(values);
    right->addStretch(1);
    right->addWidget(m_webLabel, 0, Qt::AlignRight);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(Margins);
    root->setSpacing(ColumnSpacing);
    root->addLayout(left);
    root->addLayout(right, 1);
}

void AboutDialog::showEvent(QShowEvent *event) {
    m_descriptionLabel->setText(ProductInfo::SoftwareDescription);
    m_codeLabel->setText(ProductInfo::SoftwareCode);
    m_versionLabel->setText(ProductInfo::SoftwareVersion);
    m_documentLabel->setText(ProductInfo::DocumentationCode);
    setFixedSize(layout()->sizeHint().expandedTo(QSize(ClientWidth, ClientHeight)));
    centreOnParent(this);
    QDialog::showEvent(event);
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == m_logo || watched == m_webLabel) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        WebPage::openHomePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
