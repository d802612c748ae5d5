#include "update/ui/UpdateDeviceDialog.h"

#include "common/ui/GlyphButton.h"
#include "common/ui/Messages.h"
#include "common/ui/TitlePanel.h"
#include "common/ui/WindowStyle.h"
#include "common/ProductInfo.h"
#include "common/AppContext.h"
#include "update/IcmpEchoClient.h"
#include "update/UpdaterCall.h"
#include "update/ValidIP.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int ButtonPanelHeight = 40;
constexpr int EditWidth = 41;
constexpr int EditHeight = 21;

template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

UpdateDeviceDialog::UpdateDeviceDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FBootTCP"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);
    WindowStyle::fixClientSize(this, ClientWidth, ClientHeight);

    P_Title = new TitlePanel(this);
    P_Title->setGeometry(0, 0, ClientWidth, TitlePanel::PanelHeight);

    // First page.
    L_IP_Address = named(new QLabel(this), "L_IP_Address");
    QLineEdit **edits[4] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    const char *editNames[4] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    for (int i = 0; i < 4; ++i) {
        *edits[i] = named(new QLineEdit(QStringLiteral("0"), this), editNames[i]);
        (*edits[i])->installEventFilter(this);
    }
    QLabel **dots[3] = {&Label2, &Label3, &Label4};
    const char *dotNames[3] = {"Label2", "Label3", "Label4"};
    for (int i = 0; i < 3; ++i)
        *dots[i] = named(new QLabel(QStringLiteral("."), this), dotNames[i]);
    L_Ping = named(new QLabel(this), "L_Ping");
    Btn_Ping = named(new GlyphButton(QStringLiteral("comm"), this), "Btn_Ping");
    LPing = named(new QLabel(this), "LPing");

    // Second page.
    L_Options = named(new QLabel(this), "L_Options");
    CB_Firmware = named(new QCheckBox(this), "CB_Firmware");
    CB_Read_Firm = named(new QCheckBox(this), "CB_Read_Firm");
    CB_Conf = named(new QCheckBox(this), "CB_Conf");
    CB_Read_Conf = named(new QCheckBox(this), "CB_Read_Conf");

    P_Button = named(new QWidget(this), "P_Button");
    P_Button->setGeometry(0, ClientHeight - ButtonPanelHeight, ClientWidth, ButtonPanelHeight);
    Btn_Cancel = named(new GlyphButton(QStringLiteral("cancel"), P_Button), "Btn_Cancel");
    Btn_Cancel->setGeometry(16, 6, 110, 28);
    Btn_Next = named(new GlyphButton(QStringLiteral("ok"), P_Button), "Btn_Next");
    Btn_Next->setGeometry(134, 6, 110, 28);
    Btn_Update = named(new GlyphButton(QStringLiteral("update"), P_Button), "Btn_Update");
    Btn_Update->setGeometry(16, 6, 228, 28);

    connect(Btn_Ping, &QAbstractButton::clicked, this, &UpdateDeviceDialog::LbButton1Click);
    connect(Btn_Next, &QAbstractButton::clicked, this, &UpdateDeviceDialog::LbButton2Click);
    connect(Btn_Update, &QAbstractButton::clicked, this, &UpdateDeviceDialog::LbButton4Click);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    m_systemClient = new IcmpEchoClient(this);
    m_ping = new PingLoop(m_systemClient, {}, this);
    connect(m_ping, &PingLoop::finished, this, &UpdateDeviceDialog::PingReply);

    // FormCreate.
    P_Title->L_SW_Code->setText(ProductInfo::SoftwareCode);
    for (QCheckBox *box : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        box->setChecked(true);
    retranslate();
}

UpdateDeviceDialog::~UpdateDeviceDialog() = default;

void UpdateDeviceDialog::setEchoClient(EchoClient *client, PingLoop::Clock clock) {
    m_ping->cancel();
    delete m_ping;
    m_ping = new PingLoop(client, std::move(clock), this);
    connect(m_ping, &PingLoop::finished, this, &UpdateDeviceDialog::PingReply);
}

void UpdateDeviceDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::UpdateCaption]);
    P_Title->L_SW_Desc->setText(t[TextId::UpdateCaption]);
    L_Ping->setText(t[TextId::UpdateCheckConnection]);
    Btn_Ping->setText(t[TextId::UpdatePing]);
    Btn_Cancel->setText(t[TextId::UpdateCancel]);
    Btn_Next->setText(t[TextId::UpdateNext]);
    L_Options->setText(t[TextId::UpdateOptions]);
    CB_Firmware->setText(t[TextId::UpdateFirmware]);
    CB_Read_Firm->setText(t[TextId::UpdateReadFirmware]);
    CB_Conf->setText(t[TextId::UpdateConfiguration]);
    CB_Read_Conf->setText(t[TextId::UpdateReadConfiguration]);
    Btn_Update->setText(t[TextId::UpdateExecute]);
}

void UpdateDeviceDialog::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void UpdateDeviceDialog::FormShow() {
    m_ping->cancel();
    Btn_Ping->setEnabled(true);

    L_IP_Address->setGeometry(16, 75, ClientWidth - 32, 16);
    E_IP1->setGeometry(35, 97, EditWidth, EditHeight);
    E_IP2->setGeometry(91, 97, EditWidth, EditHeight);
    E_IP3->setGeometry(147, 97, EditWidth, EditHeight);
    E_IP4->setGeometry(203, 97, EditWidth, EditHeight);
    Label2->setGeometry(83, 105, 6, 14);
    Label3->setGeometry(139, 105, 6, 14);
    Label4->setGeometry(195, 105, 6, 14);
    L_Ping->setGeometry(16, 136, ClientWidth - 32, 16);
    Btn_Ping->setGeometry(35, 155, 110, 28);
    LPing->setGeometry(151, 163, ClientWidth - 151 - 8, 16);
    LPing->clear();
    LPing->setToolTip(QString());
    for (QWidget *w :
         std::initializer_list<QWidget *>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3, Label4,
                                          L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        w->show();
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                       CB_Read_Conf, Btn_Update})
        w->hide();

    QStringList octets;
    if (!m_ctx.settings.deviceAddress.isEmpty() && isValidIpAddress(m_ctx.settings.deviceAddress, &octets)) {
        E_IP1->setText(octets[0]);
        E_IP2->setText(octets[1]);
        E_IP3->setText(octets[2]);
        E_IP4->setText(octets[3]);
    }
    L_IP_Address->setText(m_ctx.lang[TextId::UpdateAddressOf] + QStringLiteral(" TalvenGate"));
    Esegui_Ping = false;
}

bool UpdateDeviceDialog::eventFilter(QObject *watched, QEvent *event) {
    // "." in the first three octets moves on to the next one instead of being typed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
        QLineEdit *next = watched == E_IP1   ? E_IP2
                          : watched == E_IP2 ? E_IP3
                          : watched == E_IP3 ? E_IP4
                                             : nullptr;
        if (next) {
            if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus)
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString UpdateDeviceDialog::addressText() const {
    return E_IP1->text() + u'.' + E_IP2->text() + u'.' + E_IP3->text() + u'.' + E_IP4->text();
}

void UpdateDeviceDialog::LbButton1Click() {
    Esegui_Ping = false;
    // One test at a time; the window stays live while it runs.
    Btn_Ping->setEnabled(false);
    m_ping->start(addressText());
}

void UpdateDeviceDialog::showResult(const QString &text, const QColor &colour) {
    QPalette pal = LPing->palette();
    pal.setColor(QPalette::WindowText, colour);
    LPing->setPalette(pal);
    LPing->setText(text);
}

void UpdateDeviceDialog::PingReply(PingOutcome outcome, const QString &reason) {
    Btn_Ping->setEnabled(true);
    Esegui_Ping = outcome == PingOutcome::Found;
    LPing->setToolTip(reason);
    switch (outcome) {
    case PingOutcome::Found:
        showResult(m_ctx.lang[TextId::UpdateDeviceFound], FoundColour);
        break;
    case PingOutcome::NotFound:
        showResult(m_ctx.lang[TextId::UpdateDeviceNotFound], NotFoundColour);
        break;
    case PingOutcome::Failed:
        showResult(m_ctx.lang[TextId::UpdateCheckAddress], NotFoundColour);
        // Why no echo could be sent (an address that is none, a system that refuses ICMP sockets).
        Messages::error(this, m_ctx.lang[TextId::UpdateCheckAddress] + QStringLiteral("\n\n") + reason);
        break;
    }
    emit pingFinished();
}

void UpdateDeviceDialog::LbButton2Click() {
    if (!Esegui_Ping) {
        Messages::error(this, m_ctx.lang[TextId::UpdateDeviceNotInNetwork]);
        return;
    }
    for (QWidget *w :
         std::initializer_list<QWidget *>{L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3, Label4,
                                          L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        w->hide();
    L_Options->setGeometry(16, 75, ClientWidth - 32, 16);
    CB_Firmware->setGeometry(36, 96, ClientWidth - 36 - 8, 19);
    CB_Read_Firm->setGeometry(56, 119, ClientWidth - 56 - 8, 19);
    CB_Conf->setGeometry(36, 142, ClientWidth - 36 - 8, 19);
    CB_Read_Conf->setGeometry(56, 165, ClientWidth - 56 - 8, 19);
    Btn_Update->move(16, Btn_Update->y());
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                       CB_Read_Conf, Btn_Update})
        w->show();
    m_ctx.settings.deviceAddress = addressText();
}

void UpdateDeviceDialog::LbButton4Click() {
    const UpdaterCall call =
        buildUpdaterCall(m_ctx.paths, addressText(),
                         UpdateOptions{CB_Firmware->isChecked(), CB_Read_Firm->isChecked(),
                                       CB_Conf->isChecked(), CB_Read_Conf->isChecked()});
    m_lastUpdate = Start_Program(this, call.program, call.arguments, 0);
    // A failed update must not pass for a finished one: the user hears of it here.
    if (m_lastUpdate.started && !m_lastUpdate.finished)
        Messages::error(
            this, QStringLiteral("The updater has not ended within %1 s; it goes on running.")
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(StartProgramLimit).count()));
    else if (m_lastUpdate.started && m_lastUpdate.exitCode != 0)
        Messages::error(
            this,
            QStringLiteral("The update failed: the updater ended with code %1.").arg(m_lastUpdate.exitCode));
    emit updateFinished();
}

void UpdateDeviceDialog::done(int result) {
    m_ping->cancel();
    Btn_Ping->setEnabled(true);
    QDialog::done(result);
}
