#include "app/ui/NewConfigurationDialog.h"

#include "app/ConfigName.h"
#include "common/ui/GlyphButton.h"
#include "common/ui/Messages.h"
#include "common/ui/TitlePanel.h"
#include "common/ui/WindowStyle.h"
#include "common/AppContext.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int ClientWidth = 331;
constexpr int ClientHeight = 162;
constexpr int ButtonPanelHeight = 40;
} // namespace

NewConfigurationDialog::NewConfigurationDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FNew_Project"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);
    WindowStyle::fixClientSize(this, ClientWidth, ClientHeight);

    P_Title = new TitlePanel(this);
    P_Title->setGeometry(0, 0, ClientWidth, WindowStyle::Metrics::TitlePanelHeight);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 76, 297, 16);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 22);
    // Enter in the edit confirms, as the OK button does.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &NewConfigurationDialog::Btn_OKClick);

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->setGeometry(0, ClientHeight - ButtonPanelHeight, ClientWidth, ButtonPanelHeight);
    Btn_OK = new GlyphButton(QStringLiteral("ok"), P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(ClientWidth - 2 * 100 - 8, 5, 96, 30);
    Btn_Cancel = new GlyphButton(QStringLiteral("cancel"), P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(ClientWidth - 100 - 8, 5, 100, 30);
    connect(Btn_OK, &QAbstractButton::clicked, this, &NewConfigurationDialog::Btn_OKClick);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    retranslate();
}

void NewConfigurationDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::NewCaption]);
    P_Title->setDescription(t[TextId::NewTitle]);
    Label1->setText(t[TextId::NewNameLabel]);
    Btn_OK->setText(t[TextId::NewOk]);
    Btn_Cancel->setText(t[TextId::NewCancel]);
}

void NewConfigurationDialog::showEvent(QShowEvent *event) {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    QDialog::showEvent(event);
}

void NewConfigurationDialog::Btn_OKClick() {
    const QString name = E_New_Proj->text();
    if (const auto refusal = ConfigName::create(m_ctx.paths.projectsDir, name)) {
        Messages::error(this, m_ctx.lang[*refusal]);
        return;
    }
    m_ctx.settings.projectName = name;
    m_ctx.paths.setProject(name);
    accept();
}
