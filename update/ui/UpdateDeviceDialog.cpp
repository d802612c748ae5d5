#include "update/ui/UpdateDeviceDialog.h"

#include "session/AppContext.h"
#include "widgets/AccessibleNames.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/OctetAddressEdit.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowStyle.h"
#include "ping/IcmpEchoClient.h"
#include "update/InstalledReadme.h"
#include "update/UpdaterCall.h"
#include "ping/ValidIP.h"
#include "update/ui/UpdaterProgressWindow.h"
#include "history/UpdateHistory.h"
#include "config/ConfigLock.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The client area with the English texts.
constexpr QSize EnglishClientSize{350, 233};
// Ping, Cancel, Next, Back, the update button and Close are this wide at least.
constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 28;
// The address and the Ping button stand a little in from their prompts.
constexpr int AddressIndent = 19;
// The write boxes stand in from "Update Device Options", each read-back box further under its own;
// the boxes follow each other closely.
constexpr int OptionIndent = 20;
constexpr int ReadBackIndent = 40;
constexpr int OptionSpacing = 4;
// Extra room between the address and the connection test.
constexpr int SectionGap = 8;

const QString DeviceName = QStringLiteral(" TalvenGate");
// In the configuration's folder: what an updater left running writes after the wait.
const QString UpdaterLogName = QStringLiteral("updater.log");

// The address prompt and the device's name, one blank apart: the entry keeps the blank at its end
// that the translations keep too.
QString addressPrompt(const QString &entry) {
    QString prompt = entry;
    while (prompt.endsWith(u' '))
        prompt.chop(1);
    return prompt + DeviceName;
}

template <typename W> W *named(W *widget, const char *name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QHBoxLayout *indented(int indent, QWidget *widget) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(indent, 0, 0, 0);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}
} // namespace

UpdateDeviceDialog::UpdateDeviceDialog(AppContext &context, QWidget *parent)
    : QDialog(parent), m_ctx(context) {
    DialogFrame frame(this, "FBootTCP", EnglishClientSize);
    m_titlePanel = frame.titlePanel();

    auto *contentLayout = new QVBoxLayout(frame.content());
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(frame.content());
    contentLayout->addWidget(m_pages);
    auto *addressPage = named(new QWidget(m_pages), "addressPage");
    auto *optionsPage = named(new QWidget(m_pages), "optionsPage");
    buildAddressPage(addressPage);
    buildOptionsPage(optionsPage);
    m_pages->addWidget(addressPage);
    m_pages->addWidget(optionsPage);

    // The described row: Cancel and Next from the left; on the second page the update button
    // takes their place.
    m_cancelButton = frame.addButton(QStringLiteral("cancel"), "Btn_Cancel");
    m_nextButton = frame.addButton(QStringLiteral("ok"), "Btn_Next");
    // Where this computer allows no ping, Next leads nowhere: the way on without it takes its place.
    m_noPingButton = frame.addButton(QStringLiteral("ok"), "Btn_No_Ping");
    // On the second page Back takes Cancel's place and the update button Next's; after a run,
    // Close takes the update button's place. Close only closes this window: the program's quit
    // glyph would say more.
    m_backButton = frame.addButton(QString(), "Btn_Back");
    m_updateButton = frame.addButton(QStringLiteral("update"), "Btn_Update");
    m_closeButton = frame.addButton(QStringLiteral("ok"), "Btn_Close");
    // After the buttons: the frame moves its stretch to the row's end, and buttons added later
    // would come after it.
    frame.setButtonsLeftAligned(true);
    m_cancelButton->setMinimumWidth(ButtonWidth);
    m_nextButton->setMinimumWidth(ButtonWidth);
    m_noPingButton->setMinimumWidth(ButtonWidth);
    m_updateButton->setMinimumWidth(ButtonWidth);
    m_backButton->setMinimumWidth(ButtonWidth);
    m_closeButton->setMinimumWidth(ButtonWidth);

    connect(m_pingButton, &QAbstractButton::clicked, this, &UpdateDeviceDialog::startPing);
    connect(m_nextButton, &QAbstractButton::clicked, this, &UpdateDeviceDialog::goToOptions);
    connect(m_noPingButton, &QAbstractButton::clicked, this, &UpdateDeviceDialog::goOnWithoutPing);
    connect(m_updateButton, &QAbstractButton::clicked, this, &UpdateDeviceDialog::runUpdater);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_backButton, &QAbstractButton::clicked, this, &UpdateDeviceDialog::showAddressPage);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_address, &OctetAddressEdit::edited, this, &UpdateDeviceDialog::onAddressEdited);

    m_progressWindow = new UpdaterProgressWindow(m_ctx.lang, this);
    connect(m_progressWindow, &UpdaterProgressWindow::reportRequested, this,
            &UpdateDeviceDialog::reportRequested);

    m_systemClient = new IcmpEchoClient(this);
    m_systemClient->setTexts(&m_ctx.lang);
    m_ping = new PingLoop(m_systemClient, {}, this);
    connect(m_ping, &PingLoop::finished, this, &UpdateDeviceDialog::onPingFinished);

    m_address->setOctets(
        {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    for (QCheckBox *box : {m_firmwareBox, m_readFirmwareBox, m_configurationBox, m_readConfigurationBox})
        box->setChecked(true);
    showAddressPage();
    retranslate();
}

UpdateDeviceDialog::~UpdateDeviceDialog() = default;

void UpdateDeviceDialog::buildAddressPage(QWidget *page) {
    m_addressLabel = named(new QLabel(page), "L_IP_Address");
    m_address =
        new OctetAddressEdit(QStringLiteral("E_IP"), page, OctetAddressEdit::DotInLastField::Typed,
                             {QStringLiteral("Label2"), QStringLiteral("Label3"), QStringLiteral("Label4")});
    m_addressLabel->setBuddy(m_address);
    m_pingLabel = named(new QLabel(page), "L_Ping");
    m_pingButton = named(new GlyphButton(QStringLiteral("comm"), page), "Btn_Ping");
    m_pingButton->setMinimumSize(ButtonWidth, ButtonHeight);
    m_pingResult = named(new QLabel(page), "LPing");

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(WindowStyle::Metrics::ContentMargins);
    layout->setSpacing(WindowStyle::Metrics::RowSpacing);
    layout->addWidget(m_addressLabel);
    layout->addLayout(indented(AddressIndent, m_address));
    layout->addSpacing(SectionGap);
    layout->addWidget(m_pingLabel);
    auto *pingRow = indented(AddressIndent, m_pingButton);
    pingRow->insertWidget(1, m_pingResult);
    pingRow->setSpacing(WindowStyle::Metrics::ButtonSpacing);
    layout->addLayout(pingRow);
    layout->addStretch(1);
}

void UpdateDeviceDialog::buildOptionsPage(QWidget *page) {
    m_deviceAddressLabel = named(new QLabel(page), "L_Device_Address");
    m_optionsLabel = named(new QLabel(page), "L_Options");
    m_firmwareBox = named(new QCheckBox(page), "CB_Firmware");
    m_readFirmwareBox = named(new QCheckBox(page), "CB_Read_Firm");
    m_configurationBox = named(new QCheckBox(page), "CB_Conf");
    m_readConfigurationBox = named(new QCheckBox(page), "CB_Read_Conf");

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(WindowStyle::Metrics::ContentMargins);
    layout->setSpacing(OptionSpacing);
    layout->addWidget(m_optionsLabel);
    layout->addSpacing(WindowStyle::Metrics::RowSpacing - OptionSpacing);
    // The device the update goes to stands at the right of the first box, where every language
    // leaves room.
    QHBoxLayout *firstRow = indented(OptionIndent, m_firmwareBox);
    firstRow->addWidget(m_deviceAddressLabel);
    layout->addLayout(firstRow);
    layout->addLayout(indented(ReadBackIndent, m_readFirmwareBox));
    layout->addLayout(indented(OptionIndent, m_configurationBox));
    layout->addLayout(indented(ReadBackIndent, m_readConfigurationBox));
    layout->addStretch(1);
}

void UpdateDeviceDialog::setEchoClient(EchoClient *client, PingLoop::Clock clock) {
    m_ping->cancel();
    delete m_ping;
    m_ping = new PingLoop(client, std::move(clock), this);
    connect(m_ping, &PingLoop::finished, this, &UpdateDeviceDialog::onPingFinished);
}

bool UpdateDeviceDialog::pingRunning() const {
    return m_ping->isRunning();
}

QString UpdateDeviceDialog::addressText() const {
    return m_address->text();
}

void UpdateDeviceDialog::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    setWindowTitle(t[TextId::UpdateCaption]);
    m_titlePanel->setDescription(t[TextId::UpdateCaption]);
    m_pingLabel->setText(t[TextId::UpdateCheckConnection]);
    m_pingButton->setText(t[TextId::UpdatePing]);
    m_cancelButton->setText(t[TextId::UpdateCancel]);
    m_nextButton->setText(t[TextId::UpdateNext]);
    m_optionsLabel->setText(t[TextId::UpdateOptions]);
    m_firmwareBox->setText(t[TextId::UpdateFirmware]);
    m_readFirmwareBox->setText(t[TextId::UpdateReadFirmware]);
    m_configurationBox->setText(t[TextId::UpdateConfiguration]);
    m_readConfigurationBox->setText(t[TextId::UpdateReadConfiguration]);
    m_updateButton->setText(t[TextId::UpdateExecute]);
    m_backButton->setText(t[TextId::UpdateBack]);
    m_closeButton->setText(t[TextId::UpdateClose]);
    m_noPingButton->setText(t[TextId::UpdateGoOnWithoutPing]);
    m_noPingButton->setAccessibleName(t[TextId::UpdateGoOnWithoutPing]);
    // The fields are named after the prompt over them, which the opening sets.
    m_address->setAccessibleNames(AccessibleNames::fromLabelText(addressPrompt(t[TextId::UpdateAddressOf])),
                                  t[TextId::AccessibleOctet]);
    // Room for the longest result, so that the window keeps its size when a result comes in.
    int resultWidth = 0;
    for (TextId id : {TextId::UpdateDeviceFound, TextId::UpdateDeviceNotFound, TextId::UpdateCheckAddress,
                      TextId::UpdatePingNotAllowed})
        resultWidth = std::max(resultWidth, m_pingResult->fontMetrics().horizontalAdvance(t[id]));
    m_pingResult->setMinimumWidth(resultWidth);
}

void UpdateDeviceDialog::showEvent(QShowEvent *event) {
    m_ping->cancel();
    m_pingButton->setEnabled(true);
    showAddressPage();
    m_pingResult->clear();
    m_pingResult->setToolTip(QString());

    QStringList octets;
    if (!m_ctx.settings.deviceAddress.isEmpty() && isValidIpAddress(m_ctx.settings.deviceAddress, &octets))
        m_address->setOctets(octets);
    // Set at each opening, so a language change reaches it at the next one.
    m_addressLabel->setText(addressPrompt(m_ctx.lang[TextId::UpdateAddressOf]));
    m_deviceFound = false;
    m_pingedAddress.clear();
    m_pingTried = false;
    m_pingNotAllowed = false;
    showNoPingOffer(false);
    DialogKeys::of(this)->setDefaultButton(m_pingButton);
    // The new texts take their room before the window appears.
    layout()->activate();
    centreOnParent(this);
    QDialog::showEvent(event);
}

void UpdateDeviceDialog::showAddressPage() {
    m_pages->setCurrentIndex(0);
    m_cancelButton->show();
    m_nextButton->setVisible(!m_offerNoPing);
    m_noPingButton->setVisible(m_offerNoPing);
    m_updateButton->hide();
    m_backButton->hide();
    m_closeButton->hide();
    // Enter pings the address typed; once the device is found it goes on.
    DialogKeys::of(this)->setDefaultButton(m_deviceFound ? m_nextButton : m_pingButton);
}

void UpdateDeviceDialog::showOptionsPage() {
    m_pages->setCurrentIndex(1);
    m_cancelButton->hide();
    m_nextButton->hide();
    m_noPingButton->hide();
    m_updateButton->show();
    m_backButton->show();
    m_closeButton->hide();
    DialogKeys::of(this)->setDefaultButton(m_updateButton);
}

void UpdateDeviceDialog::offerClose() {
    m_updateButton->hide();
    m_backButton->show();
    m_closeButton->show();
    DialogKeys::of(this)->setDefaultButton(m_closeButton);
    m_closeButton->setFocus(Qt::OtherFocusReason);
}

void UpdateDeviceDialog::startPing() {
    m_deviceFound = false;
    m_pingedAddress.clear();
    // The address is read once, as the settings read it, and pinged as plain dotted decimal.
    QString address;
    QString reason;
    if (!deviceAddress(m_ctx.lang, addressText(), &address, &reason)) {
        onPingFinished(PingOutcome::Failed, reason);
        return;
    }
    // One test at a time; the window stays live while it runs.
    m_pingButton->setEnabled(false);
    m_pingedAddress = address;
    m_ping->start(address);
}

void UpdateDeviceDialog::onAddressEdited() {
    // A result holds only for the address that was pinged: any edit asks for a new test.
    m_ping->cancel();
    m_pingButton->setEnabled(true);
    m_deviceFound = false;
    m_pingedAddress.clear();
    m_pingTried = false;
    m_pingNotAllowed = false;
    DialogKeys::of(this)->setDefaultButton(m_pingButton);
    m_pingResult->clear();
    m_pingResult->setToolTip(QString());
}

void UpdateDeviceDialog::showPingResult(const QString &text, const QColor &colour) {
    QPalette pal = m_pingResult->palette();
    pal.setColor(QPalette::WindowText, colour);
    m_pingResult->setPalette(pal);
    m_pingResult->setText(text);
}

void UpdateDeviceDialog::onPingFinished(PingOutcome outcome, const QString &reason) {
    m_pingButton->setEnabled(true);
    m_pingTried = true;
    DialogKeys::of(this)->setDefaultButton(outcome == PingOutcome::Found ? m_nextButton : m_pingButton);
    m_deviceFound = outcome == PingOutcome::Found;
    m_pingNotAllowed = outcome == PingOutcome::NotAllowed;
    // An address that is none says nothing of the computer: the offer stays as it was.
    if (outcome != PingOutcome::Failed)
        showNoPingOffer(outcome == PingOutcome::NotAllowed);
    if (!m_deviceFound)
        m_pingedAddress.clear();
    m_pingResult->setToolTip(reason);
    switch (outcome) {
    case PingOutcome::Found:
        showPingResult(m_ctx.lang[TextId::UpdateDeviceFound], FoundColour);
        break;
    case PingOutcome::NotFound:
        showPingResult(m_ctx.lang[TextId::UpdateDeviceNotFound], NotFoundColour);
        break;
    case PingOutcome::Failed:
        showPingResult(m_ctx.lang[TextId::UpdateCheckAddress], NotFoundColour);
        // Why no echo could be sent (an address that is none, a system that refuses ICMP sockets).
        Messages::error(this, m_ctx.lang[TextId::UpdateCheckAddress] + QStringLiteral("\n\n") + reason);
        break;
    case PingOutcome::NotAllowed:
        // The computer, not the address, stops the test: say so, and how to go on.
        showPingResult(m_ctx.lang[TextId::UpdatePingNotAllowed], NotFoundColour);
        Messages::error(this, pingNotAllowedMessage());
        break;
    }
    emit pingFinished();
}

void UpdateDeviceDialog::goToOptions() {
    if (!m_deviceFound && m_pingNotAllowed) {
        Messages::error(this, pingNotAllowedMessage());
        return;
    }
    if (!m_deviceFound) {
        // Before any test, what is missing is the test itself.
        const QString hint =
            m_pingTried ? QString() : QStringLiteral("\n\n") + m_ctx.lang[TextId::UpdatePressPingFirst];
        Messages::error(this, m_ctx.lang[TextId::UpdateDeviceNotInNetwork] + hint);
        return;
    }
    enterOptions(m_pingedAddress);
}

void UpdateDeviceDialog::goOnWithoutPing() {
    if (!m_offerNoPing)
        return;
    // The address is read as for a ping: one that is none is refused as it would be there.
    QString address;
    QString reason;
    if (!deviceAddress(m_ctx.lang, addressText(), &address, &reason)) {
        onPingFinished(PingOutcome::Failed, reason);
        return;
    }
    m_pingedAddress = address;
    enterOptions(address);
}

void UpdateDeviceDialog::showNoPingOffer(bool offer) {
    m_offerNoPing = offer;
    if (m_pages->currentIndex() == 0) {
        m_nextButton->setVisible(!offer);
        m_noPingButton->setVisible(offer);
    }
}

void UpdateDeviceDialog::enterOptions(const QString &address) {
    m_deviceAddressLabel->setText(DeviceName.trimmed() + QStringLiteral(": ") + address);
    showOptionsPage();
    m_ctx.settings.deviceAddress = address;
    emit deviceAddressStored();
}

QString UpdateDeviceDialog::pingNotAllowedMessage() const {
    const LanguageTable &t = m_ctx.lang;
    QString text = t[TextId::UpdatePingNotAllowedReason] + QStringLiteral("\n\n") +
                   t[TextId::UpdatePingNotAllowedHowToAllow];
    // An installed copy names its README, which says how on each system.
    if (const QString readme = installedReadmeFile(m_ctx.paths.programDir); !readme.isEmpty())
        text += u' ' + t[TextId::UpdatePingNotAllowedReadme].arg(QDir::toNativeSeparators(readme));
    return text + QStringLiteral("\n\n") +
           t[TextId::UpdatePingNotAllowedGoOn].arg(t[TextId::UpdateGoOnWithoutPing]);
}

void UpdateDeviceDialog::runUpdater() {
    // Never two runs at once, whatever reaches the button meanwhile.
    if (m_updating)
        return;
    const UpdateOptions options{m_firmwareBox->isChecked(), m_readFirmwareBox->isChecked(),
                                m_configurationBox->isChecked(), m_readConfigurationBox->isChecked()};
    const UpdaterCall call = buildUpdaterCall(m_ctx.paths, m_pingedAddress, options);
    if (QString reason; !checkUpdaterProgram(m_ctx.lang, call.program, &reason)) {
        Messages::error(this, reason);
        return;
    }
    m_updating = true;
    m_updateButton->setEnabled(false);
    m_progressWindow->begin(m_ctx.lang[TextId::UpdateCaption], call.program, m_updaterLimit);
    // An updater that outlives the wait writes on into the configuration's folder.
    m_lastUpdate = startProgram(m_progressWindow, call.program, call.arguments, ProgramOutput::Receiver, m_updaterLimit,
                                m_progressWindow, AppPaths::join(m_ctx.paths.projectDir, UpdaterLogName));
    // The window tells how the run ended (the error box has told why it could not start).
    if (m_lastUpdate.started) {
        // The history keeps how it ended; one that cannot take it is said after the verdict.
        QString why;
        const bool recorded = recordUpdate(m_ctx.paths, m_pingedAddress, options, m_lastUpdate,
                                           ConfigLock::WindowWait, &why, m_ctx.lang);
        m_progressWindow->end(m_lastUpdate);
        if (!recorded)
            Messages::error(m_progressWindow, why);
        offerClose();
    } else {
        m_progressWindow->hide();
    }
    m_updateButton->setEnabled(true);
    m_updating = false;
    emit updateFinished();
}

void UpdateDeviceDialog::done(int result) {
    m_ping->cancel();
    m_pingButton->setEnabled(true);
    QDialog::done(result);
}
