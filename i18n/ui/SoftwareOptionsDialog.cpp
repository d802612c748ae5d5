#include "i18n/ui/SoftwareOptionsDialog.h"

#include "session/AppContext.h"
#include "base/ProductInfo.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/TitlePanel.h"
#include "widgets/WebPage.h"
#include "widgets/WindowStyle.h"
#include "i18n/LanguageList.h"
#include "i18n/ui/LanguageSlotWidget.h"
#include "releasecheck/VersionClient.h"
#include "i18n/LanguageFile.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QTabWidget>

namespace {

// The dialog's client area with the English texts.
constexpr int ClientWidth = 509;
constexpr int ClientHeight = 373;

// Language page: the slots stand in two columns of three, 230 pixels apart, 54 pixels from row
// to row, indented under the selected-language line.
constexpr QMargins LanguagePageMargins{16, 10, 16, 8};
constexpr int SlotIndent = 8;
constexpr int SlotColumnWidth = 230;
constexpr int SlotRowSpacing = 6;
constexpr int SlotsTopGap = 12;
constexpr QSize PagingButtonSize{110, 28};

// Connection page: the update options are indented under the internet box.
constexpr QMargins ConnectionPageMargins{24, 20, 24, 8};
constexpr int UpdateIndent = 24;
constexpr int UpdateBoxGap = 8;
constexpr int CheckButtonGap = 20;
constexpr int AnswerGap = 12;
constexpr QSize CheckButtonSize{204, 28};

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

// A hidden widget keeps its room, so the controls around it stay in place.
void keepRoomWhenHidden(QWidget *widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

GlyphButton *pageButton(const char *objectName, QSize leastSize, QWidget *parent) {
    auto *button = new GlyphButton(QString(), parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumWidth(leastSize.width());
    button->setFixedHeight(leastSize.height());
    return button;
}

} // namespace

SoftwareOptionsDialog::SoftwareOptionsDialog(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_frame(this, "FSoftOptions", QSize(ClientWidth, ClientHeight)) {
    m_client = new VersionClient(this);
    connect(m_client, &VersionClient::checked, this, &SoftwareOptionsDialog::showUpdateAnswer);

    m_pages = new QTabWidget(m_frame.content());
    m_pages->setObjectName(QStringLiteral("PC_Options"));
    m_languagePage = new QWidget;
    m_languagePage->setObjectName(QStringLiteral("TS_Language"));
    m_connectionPage = new QWidget;
    m_connectionPage->setObjectName(QStringLiteral("TS_Con_Options"));
    for (QWidget *page : {m_languagePage, m_connectionPage}) {
        WindowStyle::applyWindowLook(page);
        m_pages->addTab(page, QString());
    }
    buildLanguagePage();
    buildConnectionPage();
    auto *content = new QVBoxLayout(m_frame.content());
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_pages);

    m_okButton = m_frame.addButton(QStringLiteral("ok"), "Btn_OK");
    m_cancelButton = m_frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    connect(m_okButton, &QAbstractButton::clicked, this, &SoftwareOptionsDialog::accept);
    m_frame.setDefaultButton(m_okButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);

    retranslate();
}

void SoftwareOptionsDialog::buildLanguagePage() {
    m_selectedLabel = new QLabel(m_languagePage);
    m_selectedLabel->setObjectName(QStringLiteral("L_Sel_Lang"));
    m_selectedLabel->setFont(WindowStyle::windowFont(WindowStyle::FontPixels, true));

    auto *slotGrid = new QGridLayout;
    slotGrid->setContentsMargins(SlotIndent, 0, 0, 0);
    slotGrid->setHorizontalSpacing(0);
    slotGrid->setVerticalSpacing(SlotRowSpacing);
    for (int i = 0; i < SlotCount; ++i) {
        m_slots[i] = new LanguageSlotWidget(i + 1, m_languagePage);
        m_slots[i]->setMinimumWidth(SlotColumnWidth);
        keepRoomWhenHidden(m_slots[i]);
        connect(m_slots[i], &LanguageSlotWidget::clicked, this, [this, i] { chooseLanguage(i); });
        // Slots 1 to 3 down the left column, 4 to 6 down the right one.
        slotGrid->addWidget(m_slots[i], i % 3, i / 3);
    }
    slotGrid->setColumnStretch(2, 1);

    m_previousButton = pageButton("Btn_Prev", PagingButtonSize, m_languagePage);
    m_previousButton->setIcon(arrowIcon(false));
    m_nextButton = pageButton("Btn_Next", PagingButtonSize, m_languagePage);
    m_nextButton->setIcon(arrowIcon(true));
    m_pageLabel = new QLabel(m_languagePage);
    m_pageLabel->setObjectName(QStringLiteral("L_Page_Lang"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    connect(m_previousButton, &QAbstractButton::clicked, this, &SoftwareOptionsDialog::showPreviousPage);
    connect(m_nextButton, &QAbstractButton::clicked, this, &SoftwareOptionsDialog::showNextPage);
    auto *pagingRow = new QHBoxLayout;
    for (QWidget *button : {static_cast<QWidget *>(m_previousButton), static_cast<QWidget *>(m_nextButton)})
        keepRoomWhenHidden(button);
    pagingRow->addWidget(m_previousButton);
    pagingRow->addWidget(m_pageLabel, 1);
    pagingRow->addWidget(m_nextButton);

    auto *layout = new QVBoxLayout(m_languagePage);
    layout->setContentsMargins(LanguagePageMargins);
    layout->setSpacing(0);
    layout->addWidget(m_selectedLabel);
    layout->addSpacing(SlotsTopGap);
    layout->addLayout(slotGrid);
    layout->addSpacing(SlotRowSpacing);
    layout->addLayout(pagingRow);
    layout->addStretch(1);
}

void SoftwareOptionsDialog::buildConnectionPage() {
    m_internetBox = new QCheckBox(m_connectionPage);
    m_internetBox->setObjectName(QStringLiteral("CB_En_Con"));
    m_updateBox = new QCheckBox(m_connectionPage);
    m_updateBox->setObjectName(QStringLiteral("CB_Update"));
    for (QCheckBox *box : {m_internetBox, m_updateBox})
        connect(box, &QCheckBox::toggled, this, &SoftwareOptionsDialog::updateInternetOptions);
    m_checkButton = new GlyphButton(QString(), m_connectionPage);
    m_checkButton->setObjectName(QStringLiteral("Btn_Check_Update"));
    m_checkButton->setMinimumWidth(CheckButtonSize.width());
    m_checkButton->setFixedHeight(CheckButtonSize.height());
    connect(m_checkButton, &QAbstractButton::clicked, this, &SoftwareOptionsDialog::startUpdateCheck);
    m_checkAnswer = new QLabel(m_connectionPage);
    m_checkAnswer->setObjectName(QStringLiteral("LL_Check_Update"));
    m_checkAnswer->setOpenExternalLinks(false);
    m_checkAnswer->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_checkAnswer, &QLabel::linkActivated, this, [](const QString &link) { WebPage::open(link); });
    m_checkAnswer->hide();

    auto *updateOptions = new QVBoxLayout;
    updateOptions->setContentsMargins(UpdateIndent, 0, 0, 0);
    updateOptions->setSpacing(0);
    updateOptions->addWidget(m_updateBox);
    updateOptions->addSpacing(CheckButtonGap);
    updateOptions->addWidget(m_checkButton, 0, Qt::AlignLeft);
    updateOptions->addSpacing(AnswerGap);
    updateOptions->addWidget(m_checkAnswer);

    auto *layout = new QVBoxLayout(m_connectionPage);
    layout->setContentsMargins(ConnectionPageMargins);
    layout->setSpacing(0);
    layout->addWidget(m_internetBox);
    layout->addSpacing(UpdateBoxGap);
    layout->addLayout(updateOptions);
    layout->addStretch(1);
}

void SoftwareOptionsDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::OptionsCaption]);
    m_frame.titlePanel()->setDescription(t[TextId::OptionsTitle]);
    m_pages->setTabText(m_pages->indexOf(m_languagePage), t[TextId::OptionsLanguageTab]);
    m_pages->setTabText(m_pages->indexOf(m_connectionPage), t[TextId::OptionsConnectionTab]);
    m_pages->setAccessibleName(t[TextId::OptionsTitle]);
    m_selectedLabel->setText(t[TextId::OptionsSelectedLanguage]);
    // A placeholder until a page is shown.
    m_pageLabel->setText(LanguageList::pageText(t, 1, 1));
    m_previousButton->setText(t[TextId::OptionsPrevious]);
    m_nextButton->setText(t[TextId::OptionsNext]);
    m_internetBox->setText(t[TextId::OptionsEnableInternet]);
    m_updateBox->setText(t[TextId::OptionsCheckAtStart]);
    m_checkButton->setText(t[TextId::OptionsCheckForUpdate]);
    m_okButton->setText(t[TextId::OptionsOk]);
    m_cancelButton->setText(t[TextId::OptionsCancel]);
    for (LanguageSlotWidget *languageSlot : m_slots)
        languageSlot->nameAfterLanguage(t[TextId::AccessibleLanguageFlag]);
}

void SoftwareOptionsDialog::showEvent(QShowEvent *event) {
    if (!event->spontaneous()) {
        m_languageInUse = m_ctx.settings.language;
        reloadLanguageList();
        updateInternetOptions();
        m_checkAnswer->hide();
        m_updateCheckPending = false; // an answer to an earlier showing is not shown
        m_pages->setCurrentWidget(m_languagePage);
        m_internetBox->setChecked(m_ctx.settings.internetEnabled);
        m_updateBox->setChecked(m_ctx.settings.updateCheckEnabled);
        centreOnParent(this);
    }
    QDialog::showEvent(event);
}

void SoftwareOptionsDialog::reloadLanguageList() {
    m_languageFiles = LanguageList::languageFiles(m_ctx.paths.languageDirs());
    m_shownPage = 1;
    showLanguagePage(1);
}

void SoftwareOptionsDialog::showLanguagePage(int number) {
    const LanguagePage page = LanguageList::languagePage(m_languageFiles, number, m_ctx.paths.languageDirs());
    showLanguageInUse();
    m_previousButton->setVisible(page.previousVisible);
    m_nextButton->setVisible(page.nextVisible);
    for (int i = 0; i < SlotCount; ++i) {
        if (i < page.shown.size())
            m_slots[i]->showLanguage(page.shown.at(i).name, page.shown.at(i).flagFile);
        m_slots[i]->nameAfterLanguage(m_ctx.lang[TextId::AccessibleLanguageFlag]);
        m_slots[i]->setVisible(i < page.shown.size());
    }
}

void SoftwareOptionsDialog::showNextPage() {
    m_shownPage = LanguageList::nextPage(m_shownPage, LanguageList::pageCount(int(m_languageFiles.size())));
    showLanguagePage(m_shownPage);
}

void SoftwareOptionsDialog::showPreviousPage() {
    m_shownPage = LanguageList::previousPage(m_shownPage);
    showLanguagePage(m_shownPage);
}

void SoftwareOptionsDialog::chooseLanguage(int slot) {
    const int index = (m_shownPage - 1) * SlotCount + slot;
    if (slot < 0 || slot >= SlotCount || index >= m_languageFiles.size())
        return;
    const QString newLanguage = LanguageList::languageName(m_languageFiles.at(index));
    // The language already shown: nothing to switch, nothing to ask.
    if (newLanguage == m_languageInUse)
        return;
    if (!Messages::question(this, LanguageList::changeQuestion(m_ctx.lang, m_languageInUse, newLanguage)))
        return;
    m_languageInUse = newLanguage;
    // The setting names the new language only while it loads; OK makes the choice the setting.
    const QString remembered = m_ctx.settings.language;
    m_ctx.settings.language = newLanguage;
    LanguageFile::load(m_ctx.lang, m_ctx.settings, m_ctx.paths);
    m_ctx.settings.language = remembered;
    emit languageChanged();
    showLanguageInUse();
}

// The selected language and the page shown, in the current language.
void SoftwareOptionsDialog::showLanguageInUse() {
    m_selectedLabel->setText(LanguageList::selectedText(m_ctx.lang, m_languageInUse));
    m_pageLabel->setText(LanguageList::pageText(m_ctx.lang, m_shownPage,
                                                LanguageList::pageCount(int(m_languageFiles.size()))));
}

void SoftwareOptionsDialog::updateInternetOptions() {
    m_updateBox->setEnabled(m_internetBox->isChecked());
    m_checkButton->setEnabled(m_updateBox->isEnabled() && m_updateBox->isChecked());
}

void SoftwareOptionsDialog::accept() {
    m_ctx.settings.language = m_languageInUse;
    m_ctx.settings.internetEnabled = m_internetBox->isChecked();
    // Stored as ticked even while the box is disabled.
    m_ctx.settings.updateCheckEnabled = m_updateBox->isChecked();
    // The main window saves the settings and switches its update timer.
    QDialog::accept();
}

void SoftwareOptionsDialog::reject() {
    if (m_languageInUse != m_ctx.settings.language) {
        m_languageInUse = m_ctx.settings.language;
        LanguageFile::load(m_ctx.lang, m_ctx.settings, m_ctx.paths);
        emit languageChanged();
    }
    QDialog::reject();
}

void SoftwareOptionsDialog::startUpdateCheck() {
    // A click while the previous check still runs adds nothing.
    if (m_client->checkVersion())
        m_updateCheckPending = true;
}

void SoftwareOptionsDialog::showUpdateAnswer(bool newer) {
    if (!m_updateCheckPending)
        return;
    m_updateCheckPending = false;
    const LanguageTable &t = m_ctx.lang;
    if (newer) {
        m_checkAnswer->setTextFormat(Qt::RichText);
        m_checkAnswer->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                   .arg(ProductInfo::downloadPageUrl().toHtmlEscaped(),
                                        t[TextId::OptionsNewVersionAvailable].toHtmlEscaped()));
    } else {
        m_checkAnswer->setTextFormat(Qt::PlainText);
        m_checkAnswer->setText(t[TextId::OptionsNoUpdateAvailable]);
    }
    m_checkAnswer->show();
}
