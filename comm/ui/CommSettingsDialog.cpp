#include "comm/ui/CommSettingsDialog.h"

#include "common/ui/GlyphButton.h"
#include "common/ui/Messages.h"
#include "common/ui/WindowStyle.h"
#include "comm/CommValidation.h"
#include "common/ui/FoldButton.h"
#include "common/ProductInfo.h"
#include "common/AppContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

constexpr int GroupSpacing = 15;
constexpr int ButtonSpacing = 13;
constexpr int ClientBelowEthernet = 54;
constexpr int FoldButtonLeft = 280;
constexpr int FoldButtonTop = 10;

// Octet edits: four in a row with a "." label between two of them.
constexpr int OctetLeft = 16;
constexpr int OctetWidth = 40;
constexpr int OctetStep = 52;
constexpr int EditHeight = 22;


} // namespace

CommSettingsDialog::CommSettingsDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FParGen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);
    createControls();
    FormCreate();
    // Filling the mode list fired a change event; nothing was changed by the user yet.
    Is_Change = false;
}

void CommSettingsDialog::createControls() {
    L_SW_Code = WindowStyle::makeTitleCodeLabel(this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setGeometry(16, 8, 280, 36);
    L_SW_Desc = WindowStyle::makeGreyLabel(this, true);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    L_SW_Desc->setGeometry(16, 42, 280, 18);

    auto label = [](QWidget *parent, const char *name, int x, int y, int w) {
        auto *l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, 16);
        return l;
    };
    auto checkBox = [this](QWidget *parent, const char *name, int y) {
        auto *c = new QCheckBox(parent);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(16, y, 268, 18);
        connect(c, &QCheckBox::toggled, this, &CommSettingsDialog::On_Click);
        return c;
    };
    auto edit = [this](QWidget *parent, const char *name, int x, int y, int w, const char *text) {
        auto *e = new QLineEdit(QLatin1String(text), parent);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, EditHeight);
        connect(e, &QLineEdit::textChanged, this, &CommSettingsDialog::On_Change);
        return e;
    };
    // Four octet edits in a row; the dots between them are plain labels. The texts are the
    // values the window shows before its first opening.
    auto octets = [&](QWidget *parent, const char *prefix, int y, std::array<const char *, 4> texts,
                      std::array<QLineEdit **, 4> edits) {
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(i + 1);
            *edits[i] = edit(parent, name.constData(), OctetLeft + i * OctetStep, y, OctetWidth, texts[i]);
            (*edits[i])->installEventFilter(this);
            if (i < 3) {
                auto *dot = new QLabel(QStringLiteral("."), parent);
                dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                dot->setGeometry(OctetLeft + i * OctetStep + OctetWidth, y, OctetStep - OctetWidth,
                                 EditHeight - 4);
            }
        }
    };

    GB_wMBus = new QGroupBox(this);
    GB_wMBus->setObjectName(QStringLiteral("GB_wMBus"));
    GB_wMBus->setGeometry(GroupLeft, GroupTop, GroupWidth, WMBusHeight);
    L_wMBus_Mode = label(GB_wMBus, "L_wMBus_Mode", 16, 24, 260);
    CB_wMBus_Mode = new QComboBox(GB_wMBus);
    CB_wMBus_Mode->setObjectName(QStringLiteral("CB_wMBus_Mode"));
    CB_wMBus_Mode->setGeometry(16, 40, 130, EditHeight);
    L_wMBus_Radio_Channel = label(GB_wMBus, "L_wMBus_Radio_Channel", 16, 70, 260);
    CB_wMBus_Radio_Channel = new QComboBox(GB_wMBus);
    CB_wMBus_Radio_Channel->setObjectName(QStringLiteral("CB_wMBus_Radio_Channel"));
    CB_wMBus_Radio_Channel->setGeometry(16, 86, 160, EditHeight);
    CB_wMBus_Radio_Channel->addItems(CommSettings::channelNames());
    CB_wMBus_Radio_Channel->setMaxVisibleItems(int(CommSettings::channelNames().size()));
    CB_wMBus_Radio_Channel->setCurrentIndex(0);
    connect(CB_wMBus_Mode, &QComboBox::currentIndexChanged, this, &CommSettingsDialog::On_Change);
    connect(CB_wMBus_Radio_Channel, &QComboBox::currentIndexChanged, this, &CommSettingsDialog::On_Change);
    CB_wMBus_En_Filter = checkBox(GB_wMBus, "CB_wMBus_En_Filter", 120);
    CB_wMBus_RSSI = checkBox(GB_wMBus, "CB_wMBus_RSSI", 144);
    CB_wMBus_LQI = checkBox(GB_wMBus, "CB_wMBus_LQI", 168);
    CB_wMBus_Len = checkBox(GB_wMBus, "CB_wMBus_Len", 192);

    GB_Ethernet = new QGroupBox(this);
    GB_Ethernet->setObjectName(QStringLiteral("GB_Ethernet"));
    GB_Ethernet->setGeometry(GroupLeft, GroupTop + WMBusHeight + GroupSpacing, GroupWidth, EthernetHeight);
    L_Eth_IP = label(GB_Ethernet, "L_Eth_IP", 16, 24, 260);
    octets(GB_Ethernet, "E_Eth_IP", 40, {"192", "168", "0", "10"},
           {&E_Eth_IP1, &E_Eth_IP2, &E_Eth_IP3, &E_Eth_IP4});
    L_Eth_SM = label(GB_Ethernet, "L_Eth_SM", 16, 72, 260);
    octets(GB_Ethernet, "E_Eth_SM", 88, {"255", "255", "255", "0"},
           {&E_Eth_SM1, &E_Eth_SM2, &E_Eth_SM3, &E_Eth_SM4});
    CB_Eth_EN_GAT = checkBox(GB_Ethernet, "CB_Eth_EN_GAT", 119);
    octets(GB_Ethernet, "E_Eth_GAT", 138, {"192", "168", "0", "1"},
           {&E_Eth_GAT1, &E_Eth_GAT2, &E_Eth_GAT3, &E_Eth_GAT4});
    L_Eth_Port = label(GB_Ethernet, "L_Eth_Port", 16, 177, OctetStep - 4);
    E_Eth_PORT = edit(GB_Ethernet, "E_Eth_PORT", OctetLeft + OctetStep, 174, OctetStep + OctetWidth, "10001");
    L_Eth_IP_Comp = label(GB_Ethernet, "L_Eth_IP_Comp", 16, 208, 260);
    octets(GB_Ethernet, "E_Eth_IP_Comp", 224, {"192", "168", "0", "10"},
           {&E_Eth_IP_Comp1, &E_Eth_IP_Comp2, &E_Eth_IP_Comp3, &E_Eth_IP_Comp4});

    // "." moves along these chains; the last field of each chain has no next one.
    const QList<QList<QLineEdit *>> chains = {
        {E_Eth_IP1, E_Eth_IP2, E_Eth_IP3, E_Eth_IP4, E_Eth_SM1, E_Eth_SM2, E_Eth_SM3, E_Eth_SM4, E_Eth_GAT1,
         E_Eth_GAT2, E_Eth_GAT3, E_Eth_GAT4},
        {E_Eth_IP_Comp1, E_Eth_IP_Comp2, E_Eth_IP_Comp3, E_Eth_IP_Comp4},
    };
    for (const QList<QLineEdit *> &chain : chains)
        for (qsizetype i = 0; i < chain.size(); ++i)
            m_dotNext.insert(chain[i], i + 1 < chain.size() ? chain[i + 1] : nullptr);

    auto fold = [this](QGroupBox *group, FoldButton::Direction direction, const char *name) {
        auto *b = new FoldButton(direction, group);
        b->setObjectName(QLatin1String(name));
        if (direction == FoldButton::Collapse)
            connect(b, &QAbstractButton::clicked, this, [this, b] { Btn_GB_Collapse(b); });
        else
            connect(b, &QAbstractButton::clicked, this, [this, b] { Btn_GB_Expande(b); });
        return b;
    };
    Btn_wMBus_Collapse = fold(GB_wMBus, FoldButton::Collapse, "Btn_wMBus_Collapse");
    Btn_wMBus_Expande = fold(GB_wMBus, FoldButton::Expand, "Btn_wMBus_Expande");
    Btn_Ethernet_Collapse = fold(GB_Ethernet, FoldButton::Collapse, "Btn_Ethernet_Collapse");
    Btn_Ethernet_Expande = fold(GB_Ethernet, FoldButton::Expand, "Btn_Ethernet_Expande");

    Btn_OK = new GlyphButton(QStringLiteral("ok"), this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(71, 0, 112, 28);
    Btn_Cancel = new GlyphButton(QStringLiteral("cancel"), this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(192, 0, 112, 28);
    connect(Btn_OK, &QAbstractButton::clicked, this, &CommSettingsDialog::Btn_OKClick);
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &CommSettingsDialog::Btn_CancelClick);
}

void CommSettingsDialog::FormCreate() {
    CB_wMBus_Mode->clear();
    CB_wMBus_Mode->addItems(CommSettings::modeNames());
    CB_wMBus_Mode->setCurrentIndex(0);
    L_SW_Code->setText(ProductInfo::SoftwareCode);
    GB_wMBus->hide();
    GB_Ethernet->hide();
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    retranslate();
}

void CommSettingsDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::CommCaption]);
    L_SW_Desc->setText(t[TextId::CommTitle]);
    Btn_OK->setText(t[TextId::CommOk]);
    Btn_Cancel->setText(t[TextId::CommCancel]);
    GB_wMBus->setTitle(t[TextId::CommWMBusGroup]);
    L_wMBus_Mode->setText(t[TextId::CommMode]);
    CB_wMBus_En_Filter->setText(t[TextId::CommEnableFilter]);
    CB_wMBus_RSSI->setText(t[TextId::CommRssi]);
    CB_wMBus_LQI->setText(t[TextId::CommLqi]);
    CB_wMBus_Len->setText(t[TextId::CommLength]);
    GB_Ethernet->setTitle(t[TextId::CommEthernetGroup]);
    L_Eth_IP->setText(t[TextId::CommIpAddress]);
    L_Eth_SM->setText(t[TextId::CommSubnetMask]);
    CB_Eth_EN_GAT->setText(t[TextId::CommGateway]);
    L_Eth_Port->setText(t[TextId::CommPort]);
    L_Eth_IP_Comp->setText(t[TextId::CommIpCompanion]);
    Btn_wMBus_Collapse->setToolTip(t[TextId::CommCollapse]);
    Btn_Ethernet_Collapse->setToolTip(t[TextId::CommCollapse]);
    Btn_wMBus_Expande->setToolTip(t[TextId::CommExpand]);
    Btn_Ethernet_Expande->setToolTip(t[TextId::CommExpand]);
    L_wMBus_Radio_Channel->setText(t[TextId::CommRadioChannel]);
}

void CommSettingsDialog::Collapse_Expand_Creation() {
    GB_wMBus_Visible = true;
    GB_Ethernet_Visible = true;
    Btn_wMBus_Collapse->show();
    Btn_wMBus_Expande->hide();
    Btn_Ethernet_Collapse->show();
    Btn_Ethernet_Expande->hide();
    for (FoldButton *b : {Btn_wMBus_Collapse, Btn_wMBus_Expande, Btn_Ethernet_Collapse, Btn_Ethernet_Expande})
        b->setGeometry(FoldButtonLeft, FoldButtonTop, 11, 11);
}

void CommSettingsDialog::Move_GroupBoxs() {
    GB_wMBus->show();
    GB_wMBus->setGeometry(GroupLeft, GroupTop, GroupWidth,
                          GB_wMBus_Visible ? WMBusHeight : GB_wMBus->height());
    GB_Ethernet->show();
    GB_Ethernet->setGeometry(GroupLeft, GB_wMBus->y() + GB_wMBus->height() + GroupSpacing, GroupWidth,
                             GB_Ethernet_Visible ? EthernetHeight : GB_Ethernet->height());
    const int buttonTop = GB_Ethernet->y() + GB_Ethernet->height() + ButtonSpacing;
    Btn_OK->move(Btn_OK->x(), buttonTop);
    Btn_Cancel->move(Btn_Cancel->x(), buttonTop);
    WindowStyle::fixClientSize(this, ClientWidth,
                               GB_Ethernet->y() + GB_Ethernet->height() + ClientBelowEthernet);
}

void CommSettingsDialog::Btn_GB_Collapse(QAbstractButton *sender) {
    if (sender == Btn_wMBus_Collapse) {
        GB_wMBus->resize(GroupWidth, CollapsedHeight);
        L_wMBus_Mode->hide();
        CB_wMBus_Mode->hide();
        Btn_wMBus_Collapse->hide();
        Btn_wMBus_Expande->show();
        GB_wMBus_Visible = false;
    } else if (sender == Btn_Ethernet_Collapse) {
        GB_Ethernet->resize(GroupWidth, CollapsedHeight);
        L_Eth_IP->hide();
        Btn_Ethernet_Collapse->hide();
        Btn_Ethernet_Expande->show();
        GB_Ethernet_Visible = false;
    }
    Move_GroupBoxs();
}

void CommSettingsDialog::Btn_GB_Expande(QAbstractButton *sender) {
    if (sender == Btn_wMBus_Expande) {
        GB_wMBus->resize(GroupWidth, WMBusHeight);
        L_wMBus_Mode->show();
        CB_wMBus_Mode->show();
        Btn_wMBus_Collapse->show();
        Btn_wMBus_Expande->hide();
        GB_wMBus_Visible = true;
    } else if (sender == Btn_Ethernet_Expande) {
        GB_Ethernet->resize(GroupWidth, EthernetHeight);
        L_Eth_IP->show();
        Btn_Ethernet_Collapse->show();
        Btn_Ethernet_Expande->hide();
        GB_Ethernet_Visible = true;
    }
    Move_GroupBoxs();
}

CommSettings CommSettingsDialog::settingsFromControls() const {
    CommSettings s;
    s.wmbusMode = CB_wMBus_Mode->currentIndex();
    s.radioChannel = CB_wMBus_Radio_Channel->currentIndex();
    s.filterEnabled = CB_wMBus_En_Filter->isChecked();
    s.rssiEnabled = CB_wMBus_RSSI->isChecked();
    s.lqiEnabled = CB_wMBus_LQI->isChecked();
    s.lengthEnabled = CB_wMBus_Len->isChecked();
    s.ip1 = E_Eth_IP1->text();
    s.ip2 = E_Eth_IP2->text();
    s.ip3 = E_Eth_IP3->text();
    s.ip4 = E_Eth_IP4->text();
    s.mask1 = E_Eth_SM1->text();
    s.mask2 = E_Eth_SM2->text();
    s.mask3 = E_Eth_SM3->text();
    s.mask4 = E_Eth_SM4->text();
    s.gateway1 = E_Eth_GAT1->text();
    s.gateway2 = E_Eth_GAT2->text();
    s.gateway3 = E_Eth_GAT3->text();
    s.gateway4 = E_Eth_GAT4->text();
    s.gatewayEnabled = CB_Eth_EN_GAT->isChecked();
    s.port = E_Eth_PORT->text();
    s.companion1 = E_Eth_IP_Comp1->text();
    s.companion2 = E_Eth_IP_Comp2->text();
    s.companion3 = E_Eth_IP_Comp3->text();
    s.companion4 = E_Eth_IP_Comp4->text();
    return s;
}

void CommSettingsDialog::showSettings(const CommSettings &s) {
    // An index outside a list selects nothing.
    auto select = [](QComboBox *list, int index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(CB_wMBus_Mode, s.wmbusMode);
    select(CB_wMBus_Radio_Channel, s.radioChannel);
    CB_wMBus_En_Filter->setChecked(s.filterEnabled);
    CB_wMBus_RSSI->setChecked(s.rssiEnabled);
    CB_wMBus_LQI->setChecked(s.lqiEnabled);
    CB_wMBus_Len->setChecked(s.lengthEnabled);
    E_Eth_IP1->setText(s.ip1);
    E_Eth_IP2->setText(s.ip2);
    E_Eth_IP3->setText(s.ip3);
    E_Eth_IP4->setText(s.ip4);
    E_Eth_SM1->setText(s.mask1);
    E_Eth_SM2->setText(s.mask2);
    E_Eth_SM3->setText(s.mask3);
    E_Eth_SM4->setText(s.mask4);
    E_Eth_GAT1->setText(s.gateway1);
    E_Eth_GAT2->setText(s.gateway2);
    E_Eth_GAT3->setText(s.gateway3);
    E_Eth_GAT4->setText(s.gateway4);
    CB_Eth_EN_GAT->setChecked(s.gatewayEnabled);
    E_Eth_PORT->setText(s.port);
    E_Eth_IP_Comp1->setText(s.companion1);
    E_Eth_IP_Comp2->setText(s.companion2);
    E_Eth_IP_Comp3->setText(s.companion3);
    E_Eth_IP_Comp4->setText(s.companion4);
}

void CommSettingsDialog::FormShow() {
    CommSettings settings;
    QString error;
    if (!CommSettings::read(m_ctx.paths.parGenFile, &settings, &error)) {
        // The fields keep what they held; the change flag is left as it is.
        Messages::error(this, error);
        return;
    }
    showSettings(settings);
    // Filling the fields fired their change events; those are no changes by the user.
    Is_Change = false;
}

void CommSettingsDialog::FormActivate() {
    const int screenTop = screen() ? screen()->geometry().top() : 0;
    if (frameGeometry().top() < screenTop)
        move(x(), screenTop);
}

void CommSettingsDialog::On_Change() {
    Is_Change = true;
}

void CommSettingsDialog::On_Click() {
    Is_Change = true;
}

bool CommSettingsDialog::KeyPress(QLineEdit *edit, QKeyEvent *event) {
    if (event->text() != QLatin1String("."))
        return false;
    QLineEdit *next = m_dotNext.value(edit);
    if (next && next->isEnabled() && next->isVisible())
        next->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CommSettingsDialog::Controllo_Dati() {
    const QList<TextId> failures = commValidationFailures(settingsFromControls());
    if (failures.isEmpty())
        return true;
    Messages::error(this, m_ctx.lang[failures.first()]);
    return false;
}

void CommSettingsDialog::Btn_OKClick() {
    if (!Controllo_Dati())
        return;
    QString error;
    if (!settingsFromControls().save(m_ctx.paths.parGenFile, &error)) {
        Messages::error(this, error);
        return;
    }
    accept();
}

void CommSettingsDialog::Btn_CancelClick() {
    if (Is_Change && !Messages::question(this, m_ctx.lang[TextId::CommExitWithoutSaving]))
        return;
    reject();
}

void CommSettingsDialog::showEvent(QShowEvent *event) {
    FormShow();
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

bool CommSettingsDialog::event(QEvent *event) {
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return result;
}

bool CommSettingsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && m_dotNext.contains(edit))
            return KeyPress(edit, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void CommSettingsDialog::keyPressEvent(QKeyEvent *event) {
    // Escape is the Cancel button: it asks first when something was changed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
