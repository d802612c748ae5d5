#include "app/ui/OpenConfigurationDialog.h"

#include "history/UpdateHistory.h"
#include "report/ReportText.h"

#include "config/ConfigList.h"
#include "config/ConfigLock.h"
#include "config/ConfigOperations.h"
#include "session/AppContext.h"
#include "settings/AppPaths.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowStyle.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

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
        showLastChange();
    });
    m_lastChangeLabel = new QLabel(m_frame.content());
    m_lastChangeLabel->setObjectName(QStringLiteral("Label_LastChange"));
    m_lastUpdateLabel = new QLabel(m_frame.content());
    m_lastUpdateLabel->setObjectName(QStringLiteral("Label_LastUpdate"));
    m_copyButton = new QPushButton(m_frame.content());
    m_copyButton->setObjectName(QStringLiteral("Btn_Copy"));
    m_renameButton = new QPushButton(m_frame.content());
    m_renameButton->setObjectName(QStringLiteral("Btn_Rename"));
    m_deleteButton = new QPushButton(m_frame.content());
    m_deleteButton->setObjectName(QStringLiteral("Btn_Delete"));
    for (QPushButton *button : {m_copyButton, m_renameButton, m_deleteButton})
        button->setAutoDefault(false); // Enter stays OK's
    connect(m_copyButton, &QAbstractButton::clicked, this, &OpenConfigurationDialog::copySelected);
    connect(m_renameButton, &QAbstractButton::clicked, this, &OpenConfigurationDialog::renameSelected);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &OpenConfigurationDialog::deleteSelected);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(WindowStyle::Metrics::RowSpacing);
    actions->addWidget(m_copyButton);
    actions->addWidget(m_renameButton);
    actions->addWidget(m_deleteButton);
    actions->addStretch(1);

    auto *content = new QVBoxLayout(m_frame.content());
    content->setContentsMargins(WindowStyle::Metrics::ContentMargins);
    content->setSpacing(WindowStyle::Metrics::RowSpacing);
    content->addWidget(m_listLabel);
    content->addWidget(m_list, 1);
    content->addWidget(m_lastChangeLabel);
    content->addWidget(m_lastUpdateLabel);
    content->addLayout(actions);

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
    m_copyButton->setText(t[TextId::OpenCopy]);
    m_copyButton->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::OpenCopy]));
    m_renameButton->setText(t[TextId::OpenRename]);
    m_renameButton->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::OpenRename]));
    m_deleteButton->setText(t[TextId::OpenDelete]);
    m_deleteButton->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::OpenDelete]));
    showLastChange();
}

void OpenConfigurationDialog::showLastChange() {
    const LanguageTable &t = m_ctx.lang;
    const QListWidgetItem *item = m_list->currentItem();
    const std::optional<QDateTime> changed =
        item ? ConfigOperations::lastChange(AppPaths::join(m_ctx.paths.projectsDir, item->text()))
             : std::nullopt;
    // In the chosen language's date form, not the system's.
    m_lastChangeLabel->setText(
        changed ? t[TextId::OpenLastChange].arg(
                      QLocale(t[TextId::ReadingLocale]).toString(*changed, QLocale::ShortFormat))
                : t[TextId::OpenNoChange]);
    const std::optional<UpdateRecord> updated =
        item ? lastUpdate(AppPaths::join(m_ctx.paths.projectsDir, item->text())) : std::nullopt;
    m_lastUpdateLabel->setText(updated ? t[TextId::OpenLastUpdate].arg(ReportText::updateLine(t, *updated))
                                       : t[TextId::OpenNoUpdate]);
    for (QPushButton *button : {m_copyButton, m_renameButton, m_deleteButton})
        button->setEnabled(item != nullptr);
}

std::optional<QString> OpenConfigurationDialog::askName(const QString &prompt, const QString &suggested) {
    if (m_askName)
        return m_askName(prompt, suggested);
    const LanguageTable &t = m_ctx.lang;
    QInputDialog dialog(this);
    dialog.setWindowTitle(t[TextId::OpenCaption]);
    dialog.setLabelText(prompt);
    dialog.setTextValue(suggested);
    dialog.setOkButtonText(t[TextId::NewOk]);
    dialog.setCancelButtonText(t[TextId::NewCancel]);
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setAccessibleName(AccessibleNames::fromLabelText(prompt));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> OpenConfigurationDialog::changeableSelection() {
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    const QString name = item->text();
    // The current configuration's windows hold its files: it stays where it is.
    if (ConfigList::findConfiguration({name}, m_ctx.paths.projectName()).has_value()) {
        Messages::error(this, m_ctx.lang[TextId::ConfigIsCurrent].arg(name));
        return std::nullopt;
    }
    return name;
}

void OpenConfigurationDialog::reloadSelecting(const QString &name) {
    loadExistingConfigurations();
    if (const auto index = ConfigList::findConfiguration(m_configurations, name)) {
        m_list->setCurrentRow(int(*index));
        m_selectedName = m_configurations[*index];
    }
    showLastChange();
}

void OpenConfigurationDialog::copySelected() {
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const std::optional<QString> newName = askName(m_ctx.lang[TextId::OpenCopyPrompt].arg(name), QString());
    if (!newName)
        return;
    QString error;
    if (!ConfigOperations::copyConfiguration(m_ctx.paths.projectsDir, name, *newName,
                                             ConfigOperations::CopyContent::SettingsAndMeters,
                                             ConfigLock::WindowWait, &error, m_ctx.lang)) {
        Messages::error(this, error);
        reloadSelecting(name);
        return;
    }
    reloadSelecting(*newName);
}

void OpenConfigurationDialog::renameSelected() {
    const std::optional<QString> name = changeableSelection();
    if (!name)
        return;
    const std::optional<QString> newName = askName(m_ctx.lang[TextId::OpenRenamePrompt].arg(*name), *name);
    if (!newName)
        return;
    QString error;
    if (!ConfigOperations::renameConfiguration(m_ctx.paths.projectsDir, *name, *newName,
                                               ConfigLock::WindowWait, &error, m_ctx.lang)) {
        Messages::error(this, error);
        reloadSelecting(*name);
        return;
    }
    reloadSelecting(*newName);
}

void OpenConfigurationDialog::deleteSelected() {
    const std::optional<QString> name = changeableSelection();
    if (!name)
        return;
    if (!Messages::question(this, m_ctx.lang[TextId::ConfigDeleteQuestion].arg(*name),
                            Messages::DefaultAnswer::No))
        return;
    QString error;
    if (!ConfigOperations::deleteConfiguration(m_ctx.paths.projectsDir, *name, ConfigLock::WindowWait, &error,
                                               m_ctx.lang))
        Messages::error(this, error);
    reloadSelecting(m_ctx.paths.projectName());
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
