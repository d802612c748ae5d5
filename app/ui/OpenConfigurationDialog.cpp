#include "app/ui/OpenConfigurationDialog.h"

#include "session/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowStyle.h"
#include "config/ConfigList.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// The client area with the English texts: the size it opens with and the least one.
constexpr QSize ClientSize{377, 351};
} // namespace

OpenConfigurationDialog::OpenConfigurationDialog(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_frame(this, "FOpenConf", ClientSize) {
    // Unlike the other dialogs this one can be resized and maximised: the list stretches with
    // the window and the buttons stay at the bottom right. The frame's own layout fixes the
    // size, so it is released here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    layout()->setSizeConstraint(QLayout::SetMinimumSize);

    m_listLabel = new QLabel(m_frame.content());
    m_listLabel->setObjectName(QStringLiteral("Label1"));
    m_list = new QListWidget(m_frame.content());
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listLabel->setBuddy(m_list);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_selectedName = item->text(); });
    // The keyboard moves the selection too; what is selected is what OK opens.
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            m_selectedName = text;
    });

    auto *content = new QVBoxLayout(m_frame.content());
    content->setContentsMargins(WindowStyle::Metrics::ContentMargins);
    content->setSpacing(WindowStyle::Metrics::RowSpacing);
    content->addWidget(m_listLabel);
    content->addWidget(m_list, 1);

    m_okButton = m_frame.addButton(QStringLiteral("ok"), "Btn_OK");
    m_cancelButton = m_frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    connect(m_okButton, &QAbstractButton::clicked, this, &QDialog::accept);
    m_frame.setDefaultButton(m_okButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);

    retranslate();
    resize(minimumSizeHint());
}

void OpenConfigurationDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::OpenCaption]);
    m_frame.titlePanel()->setDescription(t[TextId::OpenTitle]);
    m_listLabel->setText(t[TextId::OpenListLabel]);
    m_list->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::OpenListLabel]));
    m_okButton->setText(t[TextId::OpenOk]);
    m_cancelButton->setText(t[TextId::OpenCancel]);
}

void OpenConfigurationDialog::loadExistingConfigurations() {
    m_configurations = ConfigList::existingConfigurations(m_ctx.paths.projectsDir);
    const QString keep = m_selectedName;
    m_list->clear();
    m_list->addItems(m_configurations);
    m_selectedName = keep;
    if (m_configurations.isEmpty())
        return; // nothing to select; the name keeps its earlier value
    // The current configuration is preselected; otherwise the first one.
    const int index =
        int(ConfigList::findConfiguration(m_configurations, m_ctx.paths.projectName()).value_or(0));
    m_list->setCurrentRow(index);
    m_selectedName = m_configurations[index];
}

void OpenConfigurationDialog::showEvent(QShowEvent *event) {
    loadExistingConfigurations();
    centreOnParent(this);
    QDialog::showEvent(event);
}
