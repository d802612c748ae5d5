#include "app/ui/AboutDialog.h"

#include "common/ui/GlyphButton.h"
#include "common/ui/WebPage.h"
#include "common/ui/WindowStyle.h"
#include "common/ProductInfo.h"
#include "common/AppContext.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int ClientWidth = 406;
constexpr int ClientHeight = 148;
} // namespace

AboutDialog::AboutDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About..."));
    WindowStyle::applyWindowLook(this);

    Image_Logo = new QLabel(this);
    Image_Logo->setGeometry(12, 12, 81, 81);
    Image_Logo->setPixmap(QPixmap(QStringLiteral(":/glyphs/logo.png")));
    Image_Logo->setScaledContents(true);
    Image_Logo->setCursor(Qt::PointingHandCursor);
    Image_Logo->installEventFilter(this);

    auto label = [this](int x, int y, int w, bool bold) {
        auto *l = new QLabel(this);
        l->setFont(WindowStyle::windowFont(WindowStyle::FontPixels, bold));
        l->setGeometry(x, y, w, 16);
        return l;
    };
    L_Software = label(108, 12, 286, true);
    L_Software->setText(QStringLiteral("Software Oxlen "));
    L_Desc = label(108, 32, 286, false);
    L_Code_Caption = label(108, 54, 120, false);
    L_Code_Caption->setText(QStringLiteral("Software Code : "));
    L_Code = label(232, 54, 162, true);
    L_Version_Caption = label(108, 72, 120, false);
    L_Version_Caption->setText(QStringLiteral("Version :"));
    L_Version = label(232, 72, 162, true);
    L_Doc_Caption = label(108, 90, 120, false);
    L_Doc_Caption->setText(QStringLiteral("Document Code :"));
    L_Doc = label(232, 90, 162, true);

    L_Web = label(108, 122, 286, false);
    L_Web->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont link = L_Web->font();
    link.setUnderline(true);
    L_Web->setFont(link);
    QPalette pal = L_Web->palette();
    pal.setColor(QPalette::WindowText, WindowStyle::LinkBlue);
    L_Web->setPalette(pal);
    L_Web->setCursor(Qt::PointingHandCursor);
    L_Web->setText(ProductInfo::WebDomain);
    L_Web->installEventFilter(this);

    Btn_OK = new GlyphButton(QStringLiteral("ok"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setText(QStringLiteral("OK"));
    Btn_OK->setGeometry(12, 108, 81, 30);
    connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
}

void AboutDialog::showEvent(QShowEvent *event) {
    WindowStyle::fixClientSize(this, ClientWidth, ClientHeight);
    L_Desc->setText(ProductInfo::SoftwareDescription);
    L_Code->setText(ProductInfo::SoftwareCode);
    L_Version->setText(ProductInfo::SoftwareVersion);
    L_Doc->setText(ProductInfo::DocumentationCode);
    QDialog::showEvent(event);
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == Image_Logo || watched == L_Web) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        WebPage::openHomePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
