#include "app/ui/OpenConfigurationDialog.h"

#include "app/ConfigList.h"
#include "common/ui/GlyphButton.h"
#include "common/ui/TitlePanel.h"
#include "common/ui/WindowStyle.h"
#include "common/AppContext.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>

namespace {
constexpr int ClientWidth = 377;
constexpr int ClientHeight = 351;
} // namespace

OpenConfigurationDialog::OpenConfigurationDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FOpenConf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    WindowStyle::applyWindowLook(this);

    P_Title = new TitlePanel(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Name_Conf = item->text(); });
    // The keyboard moves the selection too; what is selected is what OK opens.
    connect(ListBox1, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            Name_Conf = text;
    });
    Btn_OK = new GlyphButton(QStringLiteral("ok"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setFixedSize(96, 30);
    Btn_Cancel = new GlyphButton(QStringLiteral("cancel"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setFixedSize(100, 30);
    connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 10, 8);
    body->addWidget(Label1);
    body->addWidget(ListBox1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(P_Title);
    layout->addLayout(body, 1);

    resize(ClientWidth, ClientHeight);
    retranslate();
}

void OpenConfigurationDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::OpenCaption]);
    P_Title->L_SW_Desc->setText(t[TextId::OpenTitle]);
    Label1->setText(t[TextId::OpenListLabel]);
    Btn_OK->setText(t[TextId::OpenOk]);
    Btn_Cancel->setText(t[TextId::OpenCancel]);
}

int OpenConfigurationDialog::findConfiguration(const QString &snc) const {
    return int(ConfigList::findConfiguration(SL, snc).value_or(-1));
}

void OpenConfigurationDialog::existingConfigurations() {
    SL = ConfigList::existingConfigurations(m_ctx.paths.projectsDir);
    const QString keep = Name_Conf;
    ListBox1->clear();
    ListBox1->addItems(SL);
    Name_Conf = keep;
    if (SL.isEmpty())
        return; // nothing to select; Name_Conf keeps its earlier value
    int index = findConfiguration(m_ctx.paths.projectName());
    if (index < 0)
        index = 0;
    ListBox1->setCurrentRow(index);
    Name_Conf = SL[index];
}

void OpenConfigurationDialog::showEvent(QShowEvent *event) {
    existingConfigurations();
    QDialog::showEvent(event);
}
