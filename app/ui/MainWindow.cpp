#include "app/ui/MainWindow.h"
#include "report/ui/ReportWindow.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/NewConfigurationDialog.h"
#include "app/ui/OpenConfigurationDialog.h"
#include "base/ProductInfo.h"
#include "comm/ui/CommSettingsDialog.h"
#include "config/ConfigLock.h"
#include "files/FolderAccess.h"
#include "i18n/ui/SoftwareOptionsDialog.h"
#include "image/PreparedImage.h"
#include "meters/ui/MeterAccessDialog.h"
#include "releasecheck/PeriodicVersionCheck.h"
#include "releasecheck/VersionClient.h"
#include "update/ui/UpdateDeviceDialog.h"
#include "widgets/DialogKeys.h"
#include "widgets/GlyphButton.h"
#include "widgets/Messages.h"
#include "widgets/WebPage.h"
#include "widgets/WindowStyle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The client area with the English texts; longer texts make the window larger, never smaller.
constexpr int ClientWidth = 694;
constexpr int ClientHeight = 396;
constexpr int TopMargin = 8;
// The line under the steps runs 10 px from either side; everything else is indented further.
constexpr int SeparatorInset = 10;
constexpr int TextIndent = 6;         // titles and step labels start at 16
constexpr int RightIndent = 2;        // the Close icon ends at 682
constexpr int TitleColumnWidth = 184; // with the header spacing, the update notice starts at 208
constexpr int HeaderSpacing = 8;
constexpr QSize IconButtonSize{50, 50};
constexpr int IconButtonSpacing = 8;
constexpr int NoticeTopOffset = 11;       // the notice's top at 19
constexpr int HeaderToConfiguration = 11; // the configuration frame's top at 70
constexpr int StepLabelWidth = 56;        // with the column spacing, the step buttons start at 80
constexpr QSize StepButtonSize{170, 36};
constexpr int StepColumnSpacing = 8; // Open at 258
constexpr int StepRowSpacing = 8;    // step rows 44 apart
// The two Active Configuration labels inside their frame (348 x 36, spanning both step columns).
constexpr QMargins ConfigurationMargins{6, 4, 4, 4}; // inside the 1-px outline
constexpr int ConfigurationFrameHeight = 36;
constexpr int SeparatorGap = 15; // from the bottom of Update Device to the line
constexpr int StepCount = 8;
// Steps 5 to 8 are not used by this device. Their labels exist all the same, hidden and re-texted
// with the others, so that the form keeps every control the device documentation names
// (L_Step_1 to L_Step_8) and a language file's entries for them keep their places.
constexpr int ShownSteps = 4;

void setTextColour(QWidget *w, const QColor &colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}
} // namespace

MainWindow::MainWindow(const QString &programDir, QWidget *parent, const QString &dataDir,
                       DialogCreation dialogs)
    : QWidget(parent) {
    // The language table is empty until loadLanguage; nothing has been texted yet.
    buildControls();
    buildLayout();
    // Folders, Oxlen.xml, the language and the remembered configuration.
    m_ctx.startUp(programDir, dataDir);
    // The message boxes speak the windows' language.
    Messages::setTexts(&m_ctx.lang);
    m_savedSettings = m_ctx.settings;
    // The language a first start took from the system is remembered as a chosen one would be.
    if (m_ctx.languageFromSystem) {
        m_savedSettings.language.clear();
        rememberSettings();
    }
    // The update timer (60 s, then 2 hours) drives the periodic check, which shows or hides the notice.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("Timer_Update"));
    m_versionClient = new VersionClient(this);
    m_versionClient->setObjectName(QStringLiteral("HTTP1"));
    m_periodicCheck = new PeriodicVersionCheck(*m_updateTimer, *m_versionClient, this);
    connect(m_periodicCheck, &PeriodicVersionCheck::noticeChanged, this, &MainWindow::showUpdateNotice);
    switchUpdateTimer();
    m_codeLabel->setText(ProductInfo::SoftwareCode);
    m_descriptionLabel->setText(ProductInfo::SoftwareDescription);
    showActiveConfiguration();
    retranslate();
    // The first frame needs none of the dialogs (a third of the window's making).
    if (dialogs == DialogCreation::AtOnce)
        createDialogs();
    else
        m_dialogsAfterFirstFrame = true;

    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() {
    Messages::setTexts(nullptr);
}

void MainWindow::buildControls() {
    setObjectName(QStringLiteral("FDivoroFirmWare"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);
    // Enter presses the focused button, as in the dialogs.
    DialogKeys::of(this);

    auto named = [](QWidget *w, const char *name) { w->setObjectName(QLatin1String(name)); };

    m_codeLabel = WindowStyle::makeTitleCodeLabel(this);
    named(m_codeLabel, "L_SW_Code");
    m_codeLabel->setMinimumWidth(TitleColumnWidth);
    m_descriptionLabel = WindowStyle::makeGreyLabel(this, true);
    named(m_descriptionLabel, "L_SW_Desc");
    m_beginLabel = WindowStyle::makeGreyLabel(this, true);
    named(m_beginLabel, "L_Begin");

    m_configurationFrame = new QFrame(this);
    named(m_configurationFrame, "Shape2");
    m_configurationFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    setTextColour(m_configurationFrame, WindowStyle::FrameSilver);
    m_configurationLabel = WindowStyle::makeGreyLabel(m_configurationFrame, false);
    named(m_configurationLabel, "L_Name_Conf");
    m_configurationNameLabel = WindowStyle::makeGreyLabel(m_configurationFrame, false);
    named(m_configurationNameLabel, "L_Name_Conf_L2");

    for (int i = 0; i < StepCount; ++i) {
        m_stepLabels[i] = WindowStyle::makeGreyLabel(this, true);
        m_stepLabels[i]->setObjectName(QStringLiteral("L_Step_%1").arg(i + 1));
        // Steps 5 to 8 are re-texted but never shown, so they take no place in the layout.
        m_stepLabels[i]->setVisible(i < ShownSteps);
    }

    auto button = [this](GlyphButton *&b, const char *name, const char *glyph) {
        b = new GlyphButton(QLatin1String(glyph), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QAbstractButton::clicked, this, [this, b] { onButtonClicked(b); });
    };
    button(m_newButton, "Btn_New", "new");
    button(m_openButton, "Btn_Open", "open");
    button(m_commSettingsButton, "Btn_Prm_Gen", "comm");
    button(m_meterAccessButton, "Btn_wMBus_Access", "meters");
    button(m_updateDeviceButton, "Btn_CreateBin", "update");
    button(m_reportButton, "Btn_Report", "open");
    button(m_listenButton, "Btn_Listen", "meters");
    for (GlyphButton *b : {m_newButton, m_openButton, m_commSettingsButton, m_meterAccessButton,
                           m_updateDeviceButton, m_reportButton, m_listenButton}) {
        // At least the English size; a longer caption widens its column.
        b->setMinimumSize(StepButtonSize);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    button(m_infoButton, "Btn_Info", "info");
    button(m_optionsButton, "Btn_Opz", "options");
    button(m_closeButton, "Btn_Close", "close");
    for (GlyphButton *b : {m_infoButton, m_optionsButton, m_closeButton})
        b->setFixedSize(IconButtonSize);

    m_updateNotice = new QLabel(this);
    named(m_updateNotice, "LL_Update");
    setTextColour(m_updateNotice, WindowStyle::LinkBlue);
    QFont linkFont = m_updateNotice->font();
    linkFont.setUnderline(true);
    m_updateNotice->setFont(linkFont);
    m_updateNotice->setWordWrap(true);
    m_updateNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_updateNotice->setCursor(Qt::PointingHandCursor);
    m_updateNotice->installEventFilter(this);
    m_updateNotice->hide();

    m_makerLabel = WindowStyle::makeGreyLabel(this, true);
    named(m_makerLabel, "L_Norvane");
    m_makerLabel->setText(ProductInfo::WebDomain);
    m_makerLabel->setCursor(Qt::PointingHandCursor);
    m_makerLabel->installEventFilter(this);

    m_separator = new QFrame(this);
    named(m_separator, "Shape1");
    m_separator->setFrameStyle(QFrame::HLine | QFrame::Plain);
    setTextColour(m_separator, WindowStyle::FrameSilver);
    m_separator->setFixedHeight(1);
}

void MainWindow::buildLayout() {
    // Top row: the titles, the update notice, the three icon buttons.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(m_codeLabel);
    titles->addWidget(m_descriptionLabel);
    titles->addStretch(1);
    auto *notice = new QVBoxLayout;
    notice->addSpacing(NoticeTopOffset);
    notice->addWidget(m_updateNotice);
    notice->addStretch(1);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(TextIndent, 0, RightIndent, 0);
    header->setSpacing(HeaderSpacing);
    header->addLayout(titles);
    header->addLayout(notice);
    header->addStretch(1);
    header->addWidget(m_infoButton, 0, Qt::AlignTop);
    header->addSpacing(IconButtonSpacing - HeaderSpacing);
    header->addWidget(m_optionsButton, 0, Qt::AlignTop);
    header->addSpacing(IconButtonSpacing - HeaderSpacing);
    header->addWidget(m_closeButton, 0, Qt::AlignTop);

    // The Active Configuration frame holds its two lines.
    auto *configuration = new QVBoxLayout(m_configurationFrame);
    configuration->setContentsMargins(ConfigurationMargins);
    configuration->setSpacing(0);
    configuration->addWidget(m_configurationLabel);
    configuration->addWidget(m_configurationNameLabel);
    m_configurationFrame->setMinimumHeight(ConfigurationFrameHeight);

    // The steps: labels in the first column, level with the middle of their buttons; the frame
    // spans both button columns; the maker's address at the right end of the Step 4 row.
    auto *steps = new QGridLayout;
    steps->setContentsMargins(TextIndent, 0, RightIndent, 0);
    steps->setHorizontalSpacing(StepColumnSpacing);
    steps->setVerticalSpacing(StepRowSpacing);
    steps->setColumnMinimumWidth(0, StepLabelWidth);
    steps->setColumnStretch(3, 1);
    steps->addWidget(m_beginLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    steps->addWidget(m_configurationFrame, 0, 1, 1, 2);
    const struct {
        int row;
        GlyphButton *first;
        GlyphButton *second;
    } rows[] = {{1, m_newButton, m_openButton},
                {2, m_commSettingsButton, nullptr},
                {3, m_meterAccessButton, m_listenButton},
                {4, m_updateDeviceButton, m_reportButton}};
    for (const auto &r : rows) {
        steps->addWidget(m_stepLabels[r.row - 1], r.row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        steps->addWidget(r.first, r.row, 1);
        if (r.second)
            steps->addWidget(r.second, r.row, 2);
    }
    steps->addWidget(m_makerLabel, 4, 3, Qt::AlignRight | Qt::AlignVCenter);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(SeparatorInset, TopMargin, SeparatorInset, 0);
    root->setSpacing(0);
    root->addLayout(header);
    root->addSpacing(HeaderToConfiguration);
    root->addLayout(steps);
    root->addSpacing(SeparatorGap);
    root->addWidget(m_separator);
    root->addStretch(1);
}

void MainWindow::fitToContents() {
    // Fixed for the user; the texts decide the size, the English look is the least. A control
    // shown or hidden since the last layout pass leaves stale size hints in the inner layouts,
    // so they are all recomputed first.
    layout()->invalidate();
    layout()->activate();
    setFixedSize(layout()->sizeHint().expandedTo(QSize(ClientWidth, ClientHeight)));
}

int MainWindow::noticeRoom() const {
    // The English client width less the titles, the icon buttons and the spacings around the
    // notice: the notice never makes the window wider and never reaches the icon buttons.
    const int titles =
        std::max({TitleColumnWidth, m_codeLabel->sizeHint().width(), m_descriptionLabel->sizeHint().width()});
    const int icons = 3 * IconButtonSize.width() + 2 * IconButtonSpacing;
    return ClientWidth - 2 * SeparatorInset - TextIndent - RightIndent - titles - 2 * HeaderSpacing - icons;
}

void MainWindow::createDialogs() {
    m_dialogsAfterFirstFrame = false;
    if (m_aboutDialog)
        return;
    m_aboutDialog = new AboutDialog(m_ctx, this);
    m_newConfigurationDialog = new NewConfigurationDialog(m_ctx, this);
    m_openConfigurationDialog = new OpenConfigurationDialog(m_ctx, this);
    m_softwareOptionsDialog = new SoftwareOptionsDialog(m_ctx, this);
    connect(m_softwareOptionsDialog, &SoftwareOptionsDialog::languageChanged, this,
            &MainWindow::retranslateAll);
    m_commSettingsDialog = new CommSettingsDialog(m_ctx, this);
    m_meterAccessDialog = new MeterAccessDialog(m_ctx, this);
    m_updateDeviceDialog = new UpdateDeviceDialog(m_ctx, this);
    connect(m_updateDeviceDialog, &UpdateDeviceDialog::deviceAddressStored, this,
            &MainWindow::rememberSettings);
    connect(m_updateDeviceDialog, &UpdateDeviceDialog::reportRequested, this, &MainWindow::openReport);
    m_reportWindow = new ReportWindow(m_ctx, this);
}

void MainWindow::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    m_beginLabel->setText(t[TextId::MainBegin]);
    for (int i = 0; i < StepCount; ++i)
        m_stepLabels[i]->setText(t[textIdAfter(TextId::MainStep1, i)]);
    m_infoButton->setToolTip(t[TextId::MainInformation]);
    m_optionsButton->setToolTip(t[TextId::MainOptions]);
    m_closeButton->setToolTip(t[TextId::MainCloseConfigurator]);
    // The icon buttons have no caption: a screen reader says what they do.
    m_infoButton->setAccessibleName(t[TextId::MainInformation]);
    m_optionsButton->setAccessibleName(t[TextId::MainOptions]);
    m_closeButton->setAccessibleName(t[TextId::MainCloseConfigurator]);
    m_newButton->setText(t[TextId::MainNewConfiguration]);
    m_openButton->setText(t[TextId::MainOpenConfiguration]);
    m_updateDeviceButton->setText(t[TextId::MainUpdateDevice]);
    m_reportButton->setText(t[TextId::MainReport]);
    m_listenButton->setText(t[TextId::AccessListen]);
    m_commSettingsButton->setText(t[TextId::MainSetCommunication]);
    m_meterAccessButton->setText(t[TextId::MainMeterAccess]);
    // The Active Configuration frame and the steps' hints are texts too.
    showActiveConfiguration();
}

void MainWindow::retranslateAll() {
    retranslate();
    // Dialogs not made yet take the texts when they are.
    if (!m_aboutDialog)
        return;
    m_updateDeviceDialog->retranslate();
    m_newConfigurationDialog->retranslate();
    m_openConfigurationDialog->retranslate();
    m_softwareOptionsDialog->retranslate();
    m_commSettingsDialog->retranslate();
    m_meterAccessDialog->retranslate();
    m_reportWindow->retranslate();
}

void MainWindow::showActiveConfiguration() {
    const LanguageTable &t = m_ctx.lang;
    const bool current = !m_ctx.paths.projectDir.isEmpty();
    if (!current) {
        m_configurationLabel->setText(t[TextId::MainNoneOpened]);
        m_configurationNameLabel->setText(t[TextId::MainUseStep1]);
    } else {
        m_configurationLabel->setText(t[TextId::MainOpenedConfiguration]);
        m_configurationNameLabel->setText(m_ctx.paths.projectName());
    }
    showStepsAvailability();
    fitToContents();
}

void MainWindow::showStepsAvailability() {
    const bool current = !m_ctx.paths.projectDir.isEmpty();
    setWindowTitle(ProductInfo::mainCaption(current ? m_ctx.paths.projectName() : QString()));
    // Steps 2 to 4 work on the current configuration: unavailable until there is one, with the
    // hint to use step 1 where the mouse rests on them.
    for (GlyphButton *step :
         {m_commSettingsButton, m_meterAccessButton, m_updateDeviceButton, m_reportButton, m_listenButton}) {
        step->setEnabled(current);
        step->setToolTip(current ? QString() : m_ctx.lang[TextId::MainUseStep1]);
    }
}

void MainWindow::onButtonClicked(QAbstractButton *button) {
    // A click before the first frame's dialogs were made makes them now.
    createDialogs();
    if (button == m_newButton) {
        createConfiguration();
    } else if (button == m_openButton) {
        openConfiguration();
    } else if (button == m_closeButton) {
        close();
    } else if (button == m_infoButton) {
        m_aboutDialog->exec();
    } else if (button == m_optionsButton) {
        if (m_softwareOptionsDialog->exec() == QDialog::Accepted)
            applyOptions();
    } else if (m_ctx.paths.projectDir.isEmpty()) {
        // The steps are unavailable then; a click that still arrives (a test, a queued event) is refused.
        Messages::error(this, m_ctx.lang[TextId::MainProjectNotValid]);
    } else if (button == m_commSettingsButton) {
        m_commSettingsDialog->exec();
    } else if (button == m_meterAccessButton) {
        m_meterAccessDialog->exec();
    } else if (button == m_listenButton) {
        // Over wM-Bus Access: the meters Add to list brings are in its grid, saved by its OK.
        m_meterAccessDialog->execListening();
    } else if (button == m_updateDeviceButton) {
        updateDevice();
    } else if (button == m_reportButton) {
        openReport();
    }
}

void MainWindow::openReport() {
    // The report is made at Save, as talvencfg-cli report makes it: from the files and the history
    // as they are then. The configuration's name may have changed since the window was last shown.
    createDialogs();
    m_reportWindow->retranslate();
    m_reportWindow->exec();
}

void MainWindow::createConfiguration() {
    if (m_newConfigurationDialog->exec() == QDialog::Accepted) {
        showActiveConfiguration();
        rememberSettings();
    }
}

void MainWindow::openConfiguration() {
    if (m_openConfigurationDialog->exec() != QDialog::Accepted)
        return;
    // The chosen folder is not checked again: one removed since the list was built still becomes current.
    const QString name = m_openConfigurationDialog->selectedName();
    m_ctx.settings.projectName = name;
    m_ctx.paths.setProject(name);
    showActiveConfiguration();
    rememberSettings();
}

void MainWindow::updateDevice() {
    if (!saveDeviceImageForUpdate())
        return;
    m_updateDeviceDialog->exec();
}

bool MainWindow::saveDeviceImageForUpdate() {
    // The checks, the build and bank.bin under the configuration's lock, as talvencfg-cli update.
    const PreparedImage prepared = prepareDeviceImage(m_ctx.paths, ConfigLock::WindowWait, m_ctx.lang);
    if (!prepared.ready())
        Messages::error(this, prepared.message);
    return prepared.ready();
}

bool MainWindow::saveSettings(QString *error) {
    if (!m_ctx.settings.save(m_ctx.paths.oxlenFile(), error, m_ctx.lang))
        return false;
    m_savedSettings = m_ctx.settings;
    return true;
}

void MainWindow::rememberSettings() {
    if (m_ctx.settings == m_savedSettings)
        return;
    if (QString error; !saveSettings(&error))
        reportSettingsNotSaved(error);
}

void MainWindow::reportSettingsNotSaved(const QString &error) {
    // Once per run: each remembered change would bring the same box again.
    if (m_writeProblemReported)
        return;
    m_writeProblemReported = true;
    Messages::error(this, m_ctx.lang[TextId::MainSettingsNotSaved] + u'\n' + error);
}

void MainWindow::comeForward() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // A dialog open over the window is what the user works in: it comes to the front too.
    QWidget *front = QApplication::activeModalWidget();
    if (front) {
        front->raise();
        front->activateWindow();
    }
    Messages::information(front ? front : this,
                          m_ctx.lang[TextId::MainAlreadyRunning].arg(ProductInfo::SoftwareCode));
}

void MainWindow::switchUpdateTimer() {
    // A timer that already runs keeps its countdown.
    m_periodicCheck->setTimerWanted(m_ctx.settings.updateTimerWanted());
}

void MainWindow::showUpdateNotice(bool newer) {
    if (newer) {
        m_updateLink = ProductInfo::downloadPageUrl();
        const QString text = m_ctx.lang[TextId::MainNewVersionAvailable];
        m_updateNotice->setText(text);
        // As wide as its text on one line, up to the room before the icon buttons; a longer
        // text wraps onto a second line.
        const int oneLine = m_updateNotice->fontMetrics().horizontalAdvance(text) +
                            2 * (m_updateNotice->margin() + m_updateNotice->frameWidth()) + 1;
        m_updateNotice->setFixedWidth(std::min(oneLine, noticeRoom()));
    }
    m_updateNotice->setVisible(newer);
    fitToContents();
}

void MainWindow::applyOptions() {
    if (QString error; !saveSettings(&error))
        reportSettingsNotSaved(error);
    switchUpdateTimer();
}

void MainWindow::openHomePage() {
    WebPage::openHomePage();
}

void MainWindow::openUpdateLink() {
    WebPage::open(m_updateLink);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_makerLabel) {
            openHomePage();
            return true;
        }
        if (watched == m_updateNotice) {
            openUpdateLink();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (isWaitingForProgram()) {
        event->ignore();
        return;
    }
    // The settings are saved however the window is closed; a failed write does not keep it open,
    // and a folder already reported at start-up is not reported again.
    if (QString error; !saveSettings(&error) && !m_writeProblemReported) {
        const QString dir = m_ctx.paths.dataDir;
        Messages::error(this,
                        FolderAccess::message(m_ctx.lang, dir,
                                              FolderAccess::writeFailure(m_ctx.lang, dir).value_or(error)));
    }
    event->accept();
}

void MainWindow::warnUnguarded(const QString &folder, const QString &reason) {
    m_unguardedFolder = folder;
    m_unguardedReason = reason;
}

void MainWindow::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // Made once this frame is on the screen and the window system's events have been dealt with:
    // a timer of 0 ms (a queued call would run before the frame's other events).
    if (m_dialogsAfterFirstFrame) {
        m_dialogsAfterFirstFrame = false;
        auto *later = new QTimer(this);
        later->setSingleShot(true);
        connect(later, &QTimer::timeout, this, [this, later] {
            later->deleteLater();
            createDialogs();
        });
        later->start(0);
    }
}

void MainWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Once, after the window is on screen, in one box: settings that could not be read (the
    // defaults apply), a data folder that cannot be written, a copy that runs without the lock that
    // keeps a second one out.
    QStringList problems;
    if (!m_ctx.settingsProblem.isEmpty()) {
        problems << m_ctx.settingsProblem;
        m_ctx.settingsProblem.clear(); // said once
    }
    if (!m_ctx.writeProblem.isEmpty() && !m_writeProblemReported) {
        m_writeProblemReported = true;
        problems << m_ctx.writeProblem;
    }
    if (!m_unguardedFolder.isEmpty() && !m_unguardedReported) {
        m_unguardedReported = true;
        problems << m_ctx.lang[TextId::RunningCopyNoLock].arg(QDir::toNativeSeparators(m_unguardedFolder),
                                                              m_unguardedReason);
    }
    if (!problems.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, text = problems.join(QStringLiteral("\n\n"))] { Messages::error(this, text); },
            Qt::QueuedConnection);
}
