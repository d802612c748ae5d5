#include "app/ui/NewConfigurationDialog.h"

#include "session/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/TitlePanel.h"
#include "config/ConfigName.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The client area with the English texts.
constexpr QSize ClientSize{331, 162};
// The prompt over the name's edit (297 wide at 16, 76 and 94).
constexpr QMargins ContentMargins{16, 7, 18, 6};
constexpr int PromptSpacing = 4;
constexpr int NameEditWidth = 297;
} // namespace

NewConfigurationDialog::NewConfigurationDialog(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ctx(context), m_frame(this, "FNew_Project", ClientSize) {
    m_nameLabel = new QLabel(m_frame.content());
    m_nameLabel->setObjectName(QStringLiteral("Label1"));
    m_nameEdit = new QLineEdit(m_frame.content());
    m_nameEdit->setObjectName(QStringLiteral("E_New_Proj"));
    m_nameEdit->setMinimumWidth(NameEditWidth);
    m_nameLabel->setBuddy(m_nameEdit);
    // Enter in the edit confirms, as the OK button does.

    auto *content = new QVBoxLayout(m_frame.content());
    content->setContentsMargins(ContentMargins);
    content->setSpacing(PromptSpacing);
    content->addWidget(m_nameLabel);
    content->addWidget(m_nameEdit);
    content->addStretch(1);

    m_okButton = m_frame.addButton(QStringLiteral("ok"), "Btn_OK");
    m_cancelButton = m_frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    connect(m_okButton, &QAbstractButton::clicked, this, &NewConfigurationDialog::accept);
    // Enter in the name presses OK.
    m_frame.setDefaultButton(m_okButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);

    retranslate();
}

void NewConfigurationDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::NewCaption]);
    m_frame.titlePanel()->setDescription(t[TextId::NewTitle]);
    m_nameLabel->setText(t[TextId::NewNameLabel]);
    m_nameEdit->setAccessibleName(AccessibleNames::fromLabelText(t[TextId::NewNameLabel]));
    m_okButton->setText(t[TextId::NewOk]);
    m_cancelButton->setText(t[TextId::NewCancel]);
}

void NewConfigurationDialog::showEvent(QShowEvent *event) {
    m_nameEdit->clear();
    m_nameEdit->setFocus();
    centreOnParent(this);
    QDialog::showEvent(event);
}

void NewConfigurationDialog::accept() {
    // The name is used as typed, untrimmed.
    const QString name = m_nameEdit->text();
    QString failure;
    if (const auto refusal = ConfigName::create(m_ctx.paths.projectsDir, name, &failure, m_ctx.lang)) {
        Messages::error(this,
                        failure.isEmpty() ? ConfigName::refusalText(m_ctx.lang, *refusal, name) : failure);
        m_nameEdit->setFocus(Qt::OtherFocusReason);
        m_nameEdit->selectAll();
        return;
    }
    m_ctx.settings.projectName = name;
    m_ctx.paths.setProject(name);
    QDialog::accept();
}
