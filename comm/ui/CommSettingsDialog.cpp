#include "comm/ui/CommSettingsDialog.h"

#include "comm/CommValidation.h"
#include "comm/NetworkSanity.h"
#include "session/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogPlacement.h"
#include "widgets/FoldButton.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/OctetAddressEdit.h"
#include "widgets/TitlePanel.h"
#include "widgets/TypedLengthLimit.h"
#include "widgets/WindowSave.h"
#include "config/ConfigLock.h"
#include "files/BoundedFile.h"
#include "history/SettingsChanges.h"
#include "xml/XmlFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The English client size with both groups folded: the least size of the window. Unfolded, the
// groups add their heights below.
constexpr QSize FoldedClientSize{312, 191};
// Group heights in English, unfolded and folded down to the caption line.
constexpr int WMBusHeight = 226;
constexpr int EthernetHeight = 280;
constexpr int FoldedHeight = 26;

// The groups stand 8 px from the window's sides, right under the title panel, 15 px apart.
constexpr QMargins ContentMargins{8, 1, 8, 14};
constexpr int GroupSpacing = 15;
// Inside a group the controls start 16 px from its left edge (3 of them are the frame), under
// the caption.
constexpr QMargins GroupMargins{13, 5, 9, 0};
// The fold buttons at the top right of their group.
constexpr int FoldButtonRightInset = 16;
constexpr int FoldButtonTop = 10;

constexpr int ModeComboWidth = 130;
constexpr int ChannelComboWidth = 160;
constexpr int ComboHeight = 22;
constexpr int LabelHeight = 16;
constexpr int PortLabelWidth = 48;
constexpr int PortEditWidth = 92;
constexpr int ButtonWidth = 112;
// A port has at most five digits; typing stops there (the check at OK reads the text).
constexpr int PortLength = 5;

// Before its first opening the window shows the file's defaults, except that the device address
// reads 192.168.0.10 where a missing file gives 192.168.0.5.
CommSettings valuesBeforeFirstOpening() {
    CommSettings settings = CommSettings::defaults();
    settings.ip[3] = QStringLiteral("10");
    return settings;
}

QLabel *makeLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(LabelHeight);
    return label;
}

} // namespace

CommSettingsDialog::CommSettingsDialog(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ctx(context) {
    DialogFrame frame(this, "FParGen", FoldedClientSize);
    m_titlePanel = frame.titlePanel();

    auto *layout = new QVBoxLayout(frame.content());
    layout->setContentsMargins(ContentMargins);
    layout->setSpacing(GroupSpacing);
    createWMBusGroup(layout);
    createEthernetGroup(layout);

    m_okButton = frame.addButton(QStringLiteral("ok"), "Btn_OK");
    m_cancelButton = frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    frame.setDefaultButton(m_okButton);
    for (GlyphButton *button : {m_okButton, m_cancelButton})
        button->setMinimumWidth(ButtonWidth);
    connect(m_okButton, &QAbstractButton::clicked, this, &CommSettingsDialog::onOkClicked);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &CommSettingsDialog::onCancelClicked);

    makeFoldable(m_wmbusGroup, "Btn_wMBus_Collapse", "Btn_wMBus_Expande");
    makeFoldable(m_ethernetGroup, "Btn_Ethernet_Collapse", "Btn_Ethernet_Expande");

    showSettings(valuesBeforeFirstOpening());
    retranslate();
    // Filling the fields fired their change events; nothing was changed by the user yet.
    m_changed = false;
}

void CommSettingsDialog::createWMBusGroup(QVBoxLayout *layout) {
    m_wmbusGroup.box = new QGroupBox(layout->parentWidget());
    m_wmbusGroup.box->setObjectName(QStringLiteral("GB_wMBus"));
    m_wmbusGroup.expandedHeight = WMBusHeight;
    layout->addWidget(m_wmbusGroup.box);
    QWidget *body = m_wmbusGroup.body = new QWidget(m_wmbusGroup.box);

    m_modeLabel = makeLabel(body, "L_wMBus_Mode");
    m_modeCombo = new QComboBox(body);
    m_modeCombo->setObjectName(QStringLiteral("CB_wMBus_Mode"));
    m_modeCombo->addItems(CommSettings::modeNames());
    m_channelLabel = makeLabel(body, "L_wMBus_Radio_Channel");
    m_channelCombo = new QComboBox(body);
    m_channelCombo->setObjectName(QStringLiteral("CB_wMBus_Radio_Channel"));
    m_channelCombo->addItems(CommSettings::channelNames());
    // The list drops down showing every channel.
    m_channelCombo->setMaxVisibleItems(int(CommSettings::channelNames().size()));
    m_modeCombo->setMinimumSize(ModeComboWidth, ComboHeight);
    m_channelCombo->setMinimumSize(ChannelComboWidth, ComboHeight);
    m_modeLabel->setBuddy(m_modeCombo);
    m_channelLabel->setBuddy(m_channelCombo);
    for (QComboBox *combo : {m_modeCombo, m_channelCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &CommSettingsDialog::markChanged);

    auto checkBox = [this, body](const char *name) {
        auto *box = new QCheckBox(body);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::toggled, this, &CommSettingsDialog::markChanged);
        return box;
    };
    m_filterCheck = checkBox("CB_wMBus_En_Filter");
    m_rssiCheck = checkBox("CB_wMBus_RSSI");
    m_lqiCheck = checkBox("CB_wMBus_LQI");
    m_lengthCheck = checkBox("CB_wMBus_Len");

    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(m_modeLabel);
    rows->addWidget(m_modeCombo, 0, Qt::AlignLeft);
    rows->addSpacing(8);
    rows->addWidget(m_channelLabel);
    rows->addWidget(m_channelCombo, 0, Qt::AlignLeft);
    rows->addSpacing(12);
    for (QCheckBox *box : {m_filterCheck, m_rssiCheck, m_lqiCheck, m_lengthCheck}) {
        if (box != m_filterCheck)
            rows->addSpacing(5);
        rows->addWidget(box);
    }
    rows->addStretch(1);
}

void CommSettingsDialog::createEthernetGroup(QVBoxLayout *layout) {
    m_ethernetGroup.box = new QGroupBox(layout->parentWidget());
    m_ethernetGroup.box->setObjectName(QStringLiteral("GB_Ethernet"));
    m_ethernetGroup.expandedHeight = EthernetHeight;
    layout->addWidget(m_ethernetGroup.box);
    QWidget *body = m_ethernetGroup.body = new QWidget(m_ethernetGroup.box);

    auto address = [this, body](const char *prefix) {
        auto *edit = new OctetAddressEdit(QLatin1String(prefix), body);
        connect(edit, &OctetAddressEdit::edited, this, &CommSettingsDialog::markChanged);
        return edit;
    };
    m_ipLabel = makeLabel(body, "L_Eth_IP");
    m_ipEdit = address("E_Eth_IP");
    m_maskLabel = makeLabel(body, "L_Eth_SM");
    m_maskEdit = address("E_Eth_SM");
    m_gatewayCheck = new QCheckBox(body);
    m_gatewayCheck->setObjectName(QStringLiteral("CB_Eth_EN_GAT"));
    connect(m_gatewayCheck, &QCheckBox::toggled, this, &CommSettingsDialog::markChanged);
    m_gatewayEdit = address("E_Eth_GAT");
    m_portLabel = makeLabel(body, "L_Eth_Port");
    m_portLabel->setMinimumWidth(PortLabelWidth);
    m_portEdit = new QLineEdit(body);
    m_portEdit->setObjectName(QStringLiteral("E_Eth_PORT"));
    m_portEdit->setFixedWidth(PortEditWidth);
    new TypedLengthLimit(m_portEdit, PortLength);
    connect(m_portEdit, &QLineEdit::textChanged, this, &CommSettingsDialog::markChanged);
    m_companionLabel = makeLabel(body, "L_Eth_IP_Comp");
    m_companionEdit = address("E_Eth_IP_Comp");
    // The addresses are marked as they are typed.
    for (OctetAddressEdit *edit : {m_ipEdit, m_maskEdit, m_gatewayEdit, m_companionEdit})
        connect(edit, &OctetAddressEdit::edited, this, &CommSettingsDialog::markNetworkWarnings);
    connect(m_gatewayCheck, &QCheckBox::toggled, this, &CommSettingsDialog::markNetworkWarnings);

    m_ipLabel->setBuddy(m_ipEdit);
    m_maskLabel->setBuddy(m_maskEdit);
    m_portLabel->setBuddy(m_portEdit);
    m_companionLabel->setBuddy(m_companionEdit);

    // "." walks from the address through the mask to the gateway; the companion address stands
    // alone. At the end of each chain the dot is dropped.
    m_ipEdit->setNextAddress(m_maskEdit);
    m_maskEdit->setNextAddress(m_gatewayEdit);

    auto *portRow = new QHBoxLayout;
    portRow->setSpacing(4);
    portRow->addWidget(m_portLabel);
    portRow->addWidget(m_portEdit);
    portRow->addStretch(1);

    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(m_ipLabel);
    rows->addWidget(m_ipEdit);
    rows->addSpacing(10);
    rows->addWidget(m_maskLabel);
    rows->addWidget(m_maskEdit);
    rows->addSpacing(9);
    rows->addWidget(m_gatewayCheck);
    rows->addWidget(m_gatewayEdit);
    rows->addSpacing(14);
    rows->addLayout(portRow);
    rows->addSpacing(12);
    rows->addWidget(m_companionLabel);
    rows->addWidget(m_companionEdit);
    rows->addStretch(1);
}

void CommSettingsDialog::makeFoldable(FoldingGroup &group, const char *collapseName, const char *expandName) {
    auto *layout = new QVBoxLayout(group.box);
    layout->setContentsMargins(GroupMargins);
    layout->addWidget(group.body);
    // A folded group keeps the width its controls need, so the window only gets shorter.
    QSizePolicy policy = group.body->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    group.body->setSizePolicy(policy);

    group.collapseButton = new FoldButton(FoldButton::Collapse, group.box);
    group.collapseButton->setObjectName(QLatin1String(collapseName));
    group.expandButton = new FoldButton(FoldButton::Expand, group.box);
    group.expandButton->setObjectName(QLatin1String(expandName));
    connect(group.collapseButton, &QAbstractButton::clicked, this,
            [this, &group] { setExpanded(group, false); });
    connect(group.expandButton, &QAbstractButton::clicked, this,
            [this, &group] { setExpanded(group, true); });
    // The buttons stand outside the layout, at the group's top right, wherever its width puts it.
    group.box->installEventFilter(this);
    setExpanded(group, true);
}

void CommSettingsDialog::setExpanded(FoldingGroup &group, bool expanded) {
    group.expanded = expanded;
    group.body->setVisible(expanded);
    group.collapseButton->setVisible(expanded);
    group.expandButton->setVisible(!expanded);
    if (expanded) {
        group.box->setMinimumHeight(group.expandedHeight);
        group.box->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        group.box->setFixedHeight(FoldedHeight);
    }
    // While shown, the window follows at once, not only on the next turn of the event loop:
    // activate the layouts from the group up to the window. A hidden window is laid out when it
    // is shown, once the style has polished its controls.
    if (!isVisible())
        return;
    DialogFrame::followContent(group.box);
}

void CommSettingsDialog::placeFoldButtons(const FoldingGroup &group) {
    const QPoint at(group.box->width() - FoldButtonRightInset, FoldButtonTop);
    group.collapseButton->move(at);
    group.expandButton->move(at);
}

void CommSettingsDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::CommCaption]);
    m_titlePanel->setDescription(t[TextId::CommTitle]);
    m_okButton->setText(t[TextId::CommOk]);
    m_cancelButton->setText(t[TextId::CommCancel]);
    m_wmbusGroup.box->setTitle(t[TextId::CommWMBusGroup]);
    m_modeLabel->setText(t[TextId::CommMode]);
    m_channelLabel->setText(t[TextId::CommRadioChannel]);
    m_filterCheck->setText(t[TextId::CommEnableFilter]);
    m_rssiCheck->setText(t[TextId::CommRssi]);
    m_lqiCheck->setText(t[TextId::CommLqi]);
    m_lengthCheck->setText(t[TextId::CommLength]);
    m_ethernetGroup.box->setTitle(t[TextId::CommEthernetGroup]);
    m_ipLabel->setText(t[TextId::CommIpAddress]);
    m_maskLabel->setText(t[TextId::CommSubnetMask]);
    m_gatewayCheck->setText(t[TextId::CommGateway]);
    m_portLabel->setText(t[TextId::CommPort]);
    m_companionLabel->setText(t[TextId::CommIpCompanion]);
    for (const FoldingGroup *group : {&m_wmbusGroup, &m_ethernetGroup}) {
        group->collapseButton->setToolTip(t[TextId::CommCollapse]);
        group->expandButton->setToolTip(t[TextId::CommExpand]);
        // The arrows say what they do; the group they fold is their description.
        const QString groupName = AccessibleNames::fromLabelText(group->box->title());
        group->collapseButton->setAccessibleName(t[TextId::CommCollapse]);
        group->collapseButton->setAccessibleDescription(groupName);
        group->expandButton->setAccessibleName(t[TextId::CommExpand]);
        group->expandButton->setAccessibleDescription(groupName);
    }
    nameControls();
    markNetworkWarnings();
}

void CommSettingsDialog::nameControls() {
    const LanguageTable &t = m_ctx.lang;
    const auto name = [](QWidget *control, const QString &labelText) {
        control->setAccessibleName(AccessibleNames::fromLabelText(labelText));
    };
    name(m_modeCombo, t[TextId::CommMode]);
    name(m_channelCombo, t[TextId::CommRadioChannel]);
    name(m_portEdit, t[TextId::CommPort]);
    const std::pair<OctetAddressEdit *, TextId> addresses[] = {{m_ipEdit, TextId::CommIpAddress},
                                                               {m_maskEdit, TextId::CommSubnetMask},
                                                               {m_gatewayEdit, TextId::CommGateway},
                                                               {m_companionEdit, TextId::CommIpCompanion}};
    for (const auto &[edit, label] : addresses)
        edit->setAccessibleNames(AccessibleNames::fromLabelText(t[label]), t[TextId::AccessibleOctet]);
}

OctetAddressEdit *CommSettingsDialog::addressEdit(CommSettings::Address address) const {
    OctetAddressEdit *const edits[] = {m_ipEdit, m_maskEdit, m_gatewayEdit, m_companionEdit};
    return edits[address];
}

CommSettings CommSettingsDialog::settingsFromControls() const {
    CommSettings s;
    s.wmbusMode = m_modeCombo->currentIndex();
    s.radioChannel = m_channelCombo->currentIndex();
    s.filterEnabled = m_filterCheck->isChecked();
    s.rssiEnabled = m_rssiCheck->isChecked();
    s.lqiEnabled = m_lqiCheck->isChecked();
    s.lengthEnabled = m_lengthCheck->isChecked();
    for (const CommSettings::Address address : CommSettings::Addresses) {
        const QStringList octets = addressEdit(address)->octets();
        std::copy_n(octets.begin(), 4, s.octets(address).begin());
    }
    s.gatewayEnabled = m_gatewayCheck->isChecked();
    s.port = m_portEdit->text();
    return s;
}

void CommSettingsDialog::showSettings(const CommSettings &s) {
    // An index outside a list selects nothing.
    const auto select = [](QComboBox *list, int index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    select(m_modeCombo, s.wmbusMode);
    select(m_channelCombo, s.radioChannel);
    m_filterCheck->setChecked(s.filterEnabled);
    m_rssiCheck->setChecked(s.rssiEnabled);
    m_lqiCheck->setChecked(s.lqiEnabled);
    m_lengthCheck->setChecked(s.lengthEnabled);
    for (const CommSettings::Address address : CommSettings::Addresses)
        addressEdit(address)->setOctets(QStringList(s.octets(address).begin(), s.octets(address).end()));
    m_gatewayCheck->setChecked(s.gatewayEnabled);
    m_portEdit->setText(s.port);
}

void CommSettingsDialog::loadSettings() {
    CommSettings settings;
    QString error;
    // Taken before reading: a change in between makes OK ask, never overwrite it unasked.
    m_loadedStamp = FileStamp::of(m_ctx.paths.parGenFile());
    if (!CommSettings::read(m_ctx.paths.parGenFile(), &settings, &error, m_ctx.lang)) {
        // The fields keep what they held; the change flag is left as it is.
        Messages::error(this, error);
        return;
    }
    showSettings(settings);
    // Filling the fields fired their change events; those are no changes by the user.
    m_changed = false;
}

void CommSettingsDialog::keepTopOnScreen() {
    const int screenTop = screen() ? screen()->geometry().top() : 0;
    if (frameGeometry().top() < screenTop)
        move(x(), screenTop);
}

void CommSettingsDialog::markChanged() {
    m_changed = true;
}

bool CommSettingsDialog::validateInput() {
    const QList<TextId> failures = commValidationFailures(settingsFromControls());
    if (failures.isEmpty())
        return true;
    Messages::error(this, m_ctx.lang[failures.first()]);
    // The refused field takes the focus with its text selected, ready to be typed over.
    const TextId failure = failures.first();
    QLineEdit *field = m_portEdit;
    for (const CommSettings::Address address : CommSettings::Addresses) {
        for (int octet = 0; octet < 4; ++octet) {
            if (failure == commOctetFailure(address, octet))
                field = addressEdit(address)->field(octet);
        }
    }
    if (!m_ethernetGroup.expanded)
        setExpanded(m_ethernetGroup, true);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}

OctetAddressEdit *CommSettingsDialog::warnedEdit(int field) const {
    switch (NetworkWarning::Field(field)) {
    case NetworkWarning::Address:
        return m_ipEdit;
    case NetworkWarning::Mask:
        return m_maskEdit;
    case NetworkWarning::Companion:
        return m_companionEdit;
    case NetworkWarning::Gateway:
        break;
    }
    return m_gatewayEdit;
}

void CommSettingsDialog::markNetworkWarnings() {
    QStringList hints[4];
    const QList<NetworkWarning> warnings =
        networkWarnings(m_ipEdit->octets(), m_maskEdit->octets(), m_gatewayEdit->octets(),
                        m_gatewayCheck->isChecked(), m_companionEdit->octets());
    for (const NetworkWarning &warning : warnings)
        hints[warning.field] << networkWarningText(m_ctx.lang, warning);
    for (int field :
         {NetworkWarning::Address, NetworkWarning::Mask, NetworkWarning::Gateway, NetworkWarning::Companion})
        warnedEdit(field)->setWarning(hints[field].join(u'\n'));
}

bool CommSettingsDialog::confirmNetworkWarnings() {
    const QList<NetworkWarning> warnings =
        networkWarnings(m_ipEdit->octets(), m_maskEdit->octets(), m_gatewayEdit->octets(),
                        m_gatewayCheck->isChecked(), m_companionEdit->octets());
    if (warnings.isEmpty() ||
        Messages::question(this, networkWarningQuestion(m_ctx.lang, warnings), Messages::DefaultAnswer::No))
        return true;
    // No: the first address named is ready to be typed over.
    if (!m_ethernetGroup.expanded)
        setExpanded(m_ethernetGroup, true);
    QLineEdit *field = warnedEdit(warnings.first().field)->firstField();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}

void CommSettingsDialog::onOkClicked() {
    if (!validateInput() || !confirmNetworkWarnings())
        return;
    QByteArray bytes;
    if (QString error; !settingsFromControls().toCheckedXml(&bytes, &error, m_ctx.lang)) {
        Messages::error(this, error);
        return;
    }
    QByteArray before; // for the history's list of what changed; none when there was no file
    (void)BoundedFile::readFile(m_ctx.paths.parGenFile(), XmlFile::MaxFileSize, &before);
    // Reload fills the window from the file again, and it stays open.
    if (WindowSave::save(this, m_ctx.lang, m_ctx.paths.projectDir, m_ctx.paths.parGenFile(), m_loadedStamp,
                         bytes, {}, [this] { loadSettings(); })) {
        if (QString why; !recordSave(m_ctx.paths.projectDir, m_ctx.paths.parGenFile(), before, bytes,
                                     ConfigLock::WindowWait, &why, m_ctx.lang))
            Messages::error(this, why);
        accept();
    }
}

void CommSettingsDialog::onCancelClicked() {
    // No is the default: Escape and then Enter must not throw the edits away.
    if (m_changed &&
        !Messages::question(this, m_ctx.lang[TextId::CommExitWithoutSaving], Messages::DefaultAnswer::No))
        return;
    reject();
}

void CommSettingsDialog::showEvent(QShowEvent *event) {
    loadSettings();
    // Every opening starts on the first field, wherever the focus was when the window closed.
    if (m_wmbusGroup.expanded)
        m_modeCombo->setFocus(Qt::OtherFocusReason);
    else if (m_ethernetGroup.expanded)
        m_ipEdit->firstField()->setFocus(Qt::OtherFocusReason);
    else
        m_okButton->setFocus(Qt::OtherFocusReason);
    centreOnParent(this);
    QDialog::showEvent(event);
}

bool CommSettingsDialog::event(QEvent *event) {
    const bool result = QDialog::event(event);
    // Every activation, not only the opening: a window dragged above the screen comes back.
    if (event->type() == QEvent::WindowActivate)
        keepTopOnScreen();
    return result;
}

bool CommSettingsDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize) {
        for (const FoldingGroup *group : {&m_wmbusGroup, &m_ethernetGroup})
            if (watched == group->box)
                placeFoldButtons(*group);
    }
    return QDialog::eventFilter(watched, event);
}

void CommSettingsDialog::keyPressEvent(QKeyEvent *event) {
    // Escape is the Cancel button: it asks first when something was changed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        onCancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}
