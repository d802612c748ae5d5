#include "lang/ui/SoftwareOptionsDialog.h"

#include "common/ui/GlyphButton.h"
#include "common/ui/Messages.h"
#include "common/ui/TitlePanel.h"
#include "common/ui/WebPage.h"
#include "common/ui/WindowStyle.h"
#include "common/ProductInfo.h"
#include "common/AppContext.h"
#include "lang/LanguageList.h"
#include "lang/VersionClient.h"

#include <QBitmap>
#include <QBoxLayout>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

namespace {

constexpr int ClientWidth = 509;
constexpr int ClientHeight = 373;
constexpr int ButtonPanelHeight = 40;
constexpr int SlotTops[3] = {40, 94, 148};
constexpr int PictureLefts[2] = {24, 254};
constexpr int NameLefts[2] = {80, 310};
constexpr int PagingTop = 196;

// A flag as the dialog shows it: the colour of its bottom-left pixel is see-through.
QPixmap transparentPicture(const QString &file) {
    const QImage image(file);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return pixmap;
}

// The small arrow of the paging buttons.
QIcon arrowIcon(bool forward) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 60));
    const QPolygonF arrow =
        forward ? QPolygonF({{7, 5}, {19, 12}, {7, 19}}) : QPolygonF({{17, 5}, {5, 12}, {17, 19}});
    p.drawPolygon(arrow);
    return QIcon(pixmap);
}

} // namespace

SoftwareOptionsDialog::SoftwareOptionsDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FSoftOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);
    WindowStyle::fixClientSize(this, ClientWidth, ClientHeight);

    m_client = new VersionClient(this);
    connect(m_client, &VersionClient::checked, this, &SoftwareOptionsDialog::handCheckAnswered);

    P_Title = new TitlePanel(this);
    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    for (QWidget *page : {TS_Language, TS_Con_Options}) {
        WindowStyle::applyWindowLook(page);
        PC_Options->addTab(page, QString());
    }
    layOutLanguagePage();
    layOutConnectionPage();

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->setFixedHeight(ButtonPanelHeight);
    Btn_OK = new GlyphButton(QStringLiteral("ok"), P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setFixedSize(96, 30);
    Btn_Cancel = new GlyphButton(QStringLiteral("cancel"), P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setFixedSize(100, 30);
    connect(Btn_OK, &QAbstractButton::clicked, this, &SoftwareOptionsDialog::Btn_OKClick);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout(P_Button);
    buttons->setContentsMargins(8, 4, 8, 6);
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(P_Title);
    layout->addWidget(PC_Options, 1);
    layout->addWidget(P_Button);

    retranslate();
}

void SoftwareOptionsDialog::layOutLanguagePage() {
    L_Sel_Lang = new QLabel(TS_Language);
    L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
    L_Sel_Lang->setFont(WindowStyle::windowFont(WindowStyle::FontPixels, true));
    L_Sel_Lang->setGeometry(16, 10, 460, 18);
    for (int i = 0; i < Slots; ++i) {
        const int column = i / 3;
        const int top = SlotTops[i % 3];
        I_L[i] = new QLabel(TS_Language);
        I_L[i]->setObjectName(QStringLiteral("I_L%1").arg(i + 1));
        I_L[i]->setGeometry(PictureLefts[column], top, 48, 48);
        I_L[i]->setAlignment(Qt::AlignCenter);
        L_L[i] = new QLabel(TS_Language);
        L_L[i]->setObjectName(QStringLiteral("L_L%1").arg(i + 1));
        L_L[i]->setGeometry(NameLefts[column], top + 16, 150, 18);
        for (QLabel *clickable : {I_L[i], L_L[i]}) {
            clickable->setCursor(Qt::PointingHandCursor);
            clickable->installEventFilter(this);
        }
    }
    Btn_Prev = new GlyphButton(QString(), TS_Language);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setIcon(arrowIcon(false));
    Btn_Prev->setGeometry(16, PagingTop, 110, 28);
    Btn_Next = new GlyphButton(QString(), TS_Language);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setIcon(arrowIcon(true));
    Btn_Next->setGeometry(ClientWidth - 16 - 110 - 8, PagingTop, 110, 28);
    L_Page_Lang = new QLabel(TS_Language);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    L_Page_Lang->setGeometry(136, PagingTop + 5, ClientWidth - 2 * 136 - 8, 18);
    for (GlyphButton *button : {Btn_Prev, Btn_Next})
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_NextClick(button); });
}

void SoftwareOptionsDialog::layOutConnectionPage() {
    CB_En_Con = new QCheckBox(TS_Con_Options);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_En_Con->setGeometry(24, 20, 440, 20);
    CB_Update = new QCheckBox(TS_Con_Options);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    CB_Update->setGeometry(48, 48, 416, 20);
    for (QCheckBox *box : {CB_En_Con, CB_Update})
        connect(box, &QCheckBox::toggled, this, &SoftwareOptionsDialog::Update_CheckBox);
    Btn_Check_Update = new GlyphButton(QString(), TS_Con_Options);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGeometry(48, 88, 204, 28);
    connect(Btn_Check_Update, &QAbstractButton::clicked, this, &SoftwareOptionsDialog::Btn_Check_UpdateClick);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->setGeometry(48, 128, 420, 18);
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &SoftwareOptionsDialog::LL_Check_UpdateLinkClick);
    LL_Check_Update->hide();
}

void SoftwareOptionsDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::OptionsCaption]);
    P_Title->setDescription(t[TextId::OptionsTitle]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), t[TextId::OptionsLanguageTab]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), t[TextId::OptionsConnectionTab]);
    L_Sel_Lang->setText(t[TextId::OptionsSelectedLanguage]);
    L_Page_Lang->setText(t[TextId::OptionsPage] + QStringLiteral("1") + t[TextId::OptionsPageOf] + QStringLiteral("1"));
    Btn_Prev->setText(t[TextId::OptionsPrevious]);
    Btn_Next->setText(t[TextId::OptionsNext]);
    CB_En_Con->setText(t[TextId::OptionsEnableInternet]);
    CB_Update->setText(t[TextId::OptionsCheckAtStart]);
    Btn_Check_Update->setText(t[TextId::OptionsCheckForUpdate]);
    Btn_OK->setText(t[TextId::OptionsOk]);
    Btn_Cancel->setText(t[TextId::OptionsCancel]);
}

void SoftwareOptionsDialog::showEvent(QShowEvent *event) {
    if (!event->spontaneous()) {
        Language_In_Use = m_ctx.settings.language;
        languageFiles();
        Update_CheckBox();
        LL_Check_Update->hide();
        m_handCheckPending = false; // an answer to an earlier showing is not shown
        PC_Options->setCurrentWidget(TS_Language);
        CB_En_Con->setChecked(m_ctx.settings.internetEnabled);
        CB_Update->setChecked(m_ctx.settings.updateCheckEnabled);
    }
    QDialog::showEvent(event);
}

void SoftwareOptionsDialog::languageFiles() {
    SL_Languages = LanguageList::languageFiles(m_ctx.paths.languageDir);
    Show_Page = 1;
    languagePage(1);
}

void SoftwareOptionsDialog::languagePage(int Num_Page) {
    const LanguageTable &t = m_ctx.lang;
    const LanguagePage page =
        LanguageList::languagePage(SL_Languages, Num_Page, m_ctx.paths.languageDir);
    L_Sel_Lang->setText(LanguageList::selectedText(t, Language_In_Use));
    L_Page_Lang->setText(LanguageList::pageText(t, page.number, page.pages));
    Btn_Prev->setVisible(page.previousVisible);
    Btn_Next->setVisible(page.nextVisible);
    for (int i = 0; i < Slots; ++i) {
        if (i >= page.shown.size()) {
            I_L[i]->hide();
            L_L[i]->hide();
            continue;
        }
        const LanguageSlot &slot = page.shown.at(i);
        L_L[i]->setText(slot.name);
        L_L[i]->show();
        const QPixmap flag = slot.flagFile.isEmpty() ? QPixmap() : transparentPicture(slot.flagFile);
        I_L[i]->setPixmap(flag);
        I_L[i]->setVisible(!flag.isNull());
    }
}

void SoftwareOptionsDialog::Btn_NextClick(QAbstractButton *sender) {
    const int pages = LanguageList::pageCount(int(SL_Languages.size()));
    if (sender == Btn_Next)
        Show_Page = LanguageList::nextPage(Show_Page, pages);
    else
        Show_Page = LanguageList::previousPage(Show_Page);
    languagePage(Show_Page);
}

void SoftwareOptionsDialog::LangClick(int slot) {
    const int index = (Show_Page - 1) * Slots + slot - 1;
    if (slot < 1 || slot > Slots || index >= SL_Languages.size())
        return;
    const QString newLanguage = LanguageList::languageName(SL_Languages.at(index));
    if (!Messages::question(this, LanguageList::changeQuestion(m_ctx.lang, Language_In_Use, newLanguage)))
        return;
    Language_In_Use = newLanguage;
    // The setting names the new language only while it loads; OK makes the choice the setting.
    const QString remembered = m_ctx.settings.language;
    m_ctx.settings.language = newLanguage;
    m_ctx.lang.loadLanguage(m_ctx.settings, m_ctx.paths);
    m_ctx.settings.language = remembered;
    emit languageChanged();
    L_Sel_Lang->setText(LanguageList::selectedText(m_ctx.lang, Language_In_Use));
    L_Page_Lang->setText(
        LanguageList::pageText(m_ctx.lang, Show_Page, LanguageList::pageCount(int(SL_Languages.size()))));
}

void SoftwareOptionsDialog::Update_CheckBox() {
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void SoftwareOptionsDialog::Btn_OKClick() {
    m_ctx.settings.language = Language_In_Use;
    m_ctx.settings.internetEnabled = CB_En_Con->isChecked();
    // Stored as ticked even while the box is disabled.
    m_ctx.settings.updateCheckEnabled = CB_Update->isChecked();
    // The main window saves the settings and switches its update timer.
    accept();
}

void SoftwareOptionsDialog::Btn_Check_UpdateClick() {
    // A click while the previous check still runs adds nothing.
    if (m_client->checkVersion())
        m_handCheckPending = true;
}

void SoftwareOptionsDialog::handCheckAnswered(bool newer) {
    if (!m_handCheckPending)
        return;
    m_handCheckPending = false;
    const LanguageTable &t = m_ctx.lang;
    if (newer) {
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(ProductInfo::downloadPageUrl().toHtmlEscaped(), t[TextId::OptionsNewVersionAvailable].toHtmlEscaped()));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(t[TextId::OptionsNoUpdateAvailable]);
    }
    LL_Check_Update->show();
}

void SoftwareOptionsDialog::LL_Check_UpdateLinkClick(const QString &link) {
    WebPage::open(link);
}

bool SoftwareOptionsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < Slots; ++i) {
            if (watched == I_L[i] || watched == L_L[i]) {
                LangClick(i + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
