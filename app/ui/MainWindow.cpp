#include "app/ui/MainWindow.h"

#include "common/ui/GlyphButton.h"
#include "common/ui/Messages.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/NewConfigurationDialog.h"
#include "app/ui/OpenConfigurationDialog.h"
#include "common/ui/WebPage.h"
#include "common/ui/WindowStyle.h"
#include "comm/ui/CommSettingsDialog.h"
#include "common/ProductInfo.h"
#include "image/CreateBin.h"
#include "lang/PeriodicVersionCheck.h"
#include "lang/ui/SoftwareOptionsDialog.h"
#include "lang/VersionClient.h"
#include "meters/ui/MeterAccessDialog.h"
#include "update/ui/UpdateDeviceDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

// The dialogs of the later steps join here as their classes land: include the header, create the
// dialog in createDialogs(), re-text it in Change_Language() and open it in Btn_Click().
// (Each one has the constructor (AppContext &, QWidget *parent) and retranslate().)

namespace {
constexpr int StepTop = 128;
constexpr int StepDistance = 44;
constexpr int CreateBinTop = 244;
constexpr int ClientHeight = CreateBinTop + 152;
} // namespace

MainWindow::MainWindow(const QString &programDir, QWidget *parent) : QWidget(parent) {
    // The language table is empty until loadLanguage; nothing has been texted yet.
    layOut();
    // Folders, Oxlen.xml, the language and the remembered configuration.
    m_ctx.startUp(programDir);
    // Timer_Update (60 s, then 2 hours) drives the periodic check, which shows or hides LL_Update.
    HTTP1 = new VersionClient(this);
    m_periodicCheck = new PeriodicVersionCheck(Timer_Update, *HTTP1, this);
    connect(m_periodicCheck, &PeriodicVersionCheck::noticeChanged, this,
            &MainWindow::Show_Update_Notice);
    Switch_Update_Timer();
    setWindowTitle(ProductInfo::mainCaption());
    L_SW_Code->setText(ProductInfo::SoftwareCode);
    L_SW_Desc->setText(ProductInfo::SoftwareDescription);
    Show_Active_Configuration();
    retranslate();
    m_ctx.paths.setFiles();
    createDialogs();
}

MainWindow::~MainWindow() = default;

void MainWindow::layOut() {
    setObjectName(QStringLiteral("FDivoroFirmWare"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    WindowStyle::applyWindowLook(this);
    WindowStyle::fixClientSize(this, ClientWidth, ClientHeight);

    auto named = [](QWidget *w, const char *name) { w->setObjectName(QLatin1String(name)); };

    L_SW_Code = WindowStyle::makeTitleCodeLabel(this);
    named(L_SW_Code, "L_SW_Code");
    L_SW_Code->setGeometry(16, 8, 300, 36);
    L_SW_Desc = WindowStyle::makeGreyLabel(this, true);
    named(L_SW_Desc, "L_SW_Desc");
    L_SW_Desc->setGeometry(16, 42, 300, 16);
    L_Begin = WindowStyle::makeGreyLabel(this, true);
    named(L_Begin, "L_Begin");
    L_Begin->setGeometry(16, 84, 62, 16);

    Shape2 = new QFrame(this);
    named(Shape2, "Shape2");
    Shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette silver = Shape2->palette();
    silver.setColor(QPalette::WindowText, WindowStyle::FrameSilver);
    Shape2->setPalette(silver);
    Shape2->setGeometry(80, 70, 348, 36);
    L_Name_Conf = WindowStyle::makeGreyLabel(this, false);
    named(L_Name_Conf, "L_Name_Conf");
    L_Name_Conf->setGeometry(87, 75, 336, 13);
    L_Name_Conf_L2 = WindowStyle::makeGreyLabel(this, false);
    named(L_Name_Conf_L2, "L_Name_Conf_L2");
    L_Name_Conf_L2->setGeometry(87, 88, 336, 14);

    for (int i = 0; i < 8; ++i) {
        L_Step[i] = WindowStyle::makeGreyLabel(this, true);
        L_Step[i]->setObjectName(QStringLiteral("L_Step_%1").arg(i + 1));
        L_Step[i]->setGeometry(16, StepTop + i * StepDistance, 62, 16);
        L_Step[i]->setVisible(i < 4); // steps 5 to 8 are not used by this device
    }

    auto stepButton = [this](GlyphButton *&button, const char *name, const char *glyph, int left, int top) {
        button = new GlyphButton(QLatin1String(glyph), this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, top, 170, 36);
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_Click(button); });
    };
    stepButton(Btn_New, "Btn_New", "new", 80, 112);
    stepButton(Btn_Open, "Btn_Open", "open", 258, 112);
    stepButton(Btn_Prm_Gen, "Btn_Prm_Gen", "comm", 80, 156);
    stepButton(Btn_wMBus_Access, "Btn_wMBus_Access", "meters", 80, 200);
    stepButton(Btn_CreateBin, "Btn_CreateBin", "update", 80, CreateBinTop);
    auto iconButton = [this](GlyphButton *&button, const char *name, const char *glyph, int left) {
        button = new GlyphButton(QLatin1String(glyph), this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(left, 8, 50, 50);
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_Click(button); });
    };
    iconButton(Btn_Info, "Btn_Info", "info", 516);
    iconButton(Btn_Opz, "Btn_Opz", "options", 574);
    iconButton(Btn_Close, "Btn_Close", "close", 632);

    LL_Update = new QLabel(this);
    named(LL_Update, "LL_Update");
    LL_Update->move(208, 19);
    QPalette link = LL_Update->palette();
    link.setColor(QPalette::WindowText, WindowStyle::LinkBlue);
    LL_Update->setPalette(link);
    QFont linkFont = LL_Update->font();
    linkFont.setUnderline(true);
    LL_Update->setFont(linkFont);
    LL_Update->setCursor(Qt::PointingHandCursor);
    LL_Update->installEventFilter(this);
    LL_Update->hide();

    L_Norvane = WindowStyle::makeGreyLabel(this, true);
    named(L_Norvane, "L_Norvane");
    L_Norvane->setText(ProductInfo::WebDomain);
    L_Norvane->setCursor(Qt::PointingHandCursor);
    L_Norvane->installEventFilter(this);
    // At the right end of the Step 4 row; moved left only as far as a long address needs.
    const int addressWidth = L_Norvane->sizeHint().width();
    L_Norvane->setGeometry(std::min(565, ClientWidth - 8 - addressWidth), StepTop + 3 * StepDistance,
                           addressWidth, 16);

    Shape1 = new QFrame(this);
    named(Shape1, "Shape1");
    Shape1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    QPalette grey = Shape1->palette();
    grey.setColor(QPalette::WindowText, WindowStyle::FrameSilver);
    Shape1->setPalette(grey);
    Shape1->setGeometry(10, CreateBinTop + 51, 674, 1);

    // Centred on the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}

void MainWindow::createDialogs() {
    FAbout = new AboutDialog(m_ctx, this);
    FNew_Project = new NewConfigurationDialog(m_ctx, this);
    FOpenConf = new OpenConfigurationDialog(m_ctx, this);
    FSoftOptions = new SoftwareOptionsDialog(m_ctx, this);
    connect(FSoftOptions, &SoftwareOptionsDialog::languageChanged, this, &MainWindow::Change_Language);
    FParGen = new CommSettingsDialog(m_ctx, this);
    FwMBus_Access = new MeterAccessDialog(m_ctx, this);
    FBootTCP = new UpdateDeviceDialog(m_ctx, this);
}

void MainWindow::retranslate() {
    const LanguageTable &t = m_ctx.lang;
    L_Begin->setText(t[TextId::MainBegin]);
    for (int i = 0; i < 8; ++i)
        L_Step[i]->setText(t[textIdAfter(TextId::MainStep1, i)]);
    Btn_Info->setToolTip(t[TextId::MainInformation]);
    Btn_Opz->setToolTip(t[TextId::MainOptions]);
    Btn_Close->setToolTip(t[TextId::MainCloseConfigurator]);
    Btn_New->setText(t[TextId::MainNewConfiguration]);
    Btn_Open->setText(t[TextId::MainOpenConfiguration]);
    Btn_CreateBin->setText(t[TextId::MainUpdateDevice]);
    Btn_Prm_Gen->setText(t[TextId::MainSetCommunication]);
    Btn_wMBus_Access->setText(t[TextId::MainMeterAccess]);
}

void MainWindow::Change_Language() {
    retranslate();
    FBootTCP->retranslate();
    FNew_Project->retranslate();
    FOpenConf->retranslate();
    FSoftOptions->retranslate();
    FParGen->retranslate();
    FwMBus_Access->retranslate();
}

void MainWindow::Show_Active_Configuration() {
    const LanguageTable &t = m_ctx.lang;
    if (m_ctx.paths.projectDir.isEmpty()) {
        L_Name_Conf->setText(t[TextId::MainNoneOpened]);
        L_Name_Conf_L2->setText(t[TextId::MainUseStep1]);
    } else {
        L_Name_Conf->setText(t[TextId::MainOpenedConfiguration]);
        L_Name_Conf_L2->setText(m_ctx.paths.projectName());
    }
}

void MainWindow::Btn_Click(QAbstractButton *sender) {
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        FAbout->exec();
    } else if (sender == Btn_Opz) {
        if (FSoftOptions->exec() == QDialog::Accepted)
            Options_Accepted();
    } else if (m_ctx.paths.projectDir.isEmpty()) {
        Messages::error(this, m_ctx.lang[TextId::MainProjectNotValid]);
    } else if (sender == Btn_Prm_Gen) {
        FParGen->exec();
    } else if (sender == Btn_wMBus_Access) {
        FwMBus_Access->exec();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    }
}

void MainWindow::Create_New_Project() {
    if (FNew_Project->exec() == QDialog::Accepted)
        Show_Active_Configuration();
}

void MainWindow::Open_Project() {
    if (FOpenConf->exec() != QDialog::Accepted)
        return;
    // The chosen folder is not checked again: one removed since the list was built still becomes current.
    m_ctx.settings.projectName = FOpenConf->Name_Conf;
    m_ctx.paths.setProject(FOpenConf->Name_Conf);
    Show_Active_Configuration();
}

void MainWindow::Update_Device() {
    QByteArray image;
    QString error;
    if (!buildDeviceImage(m_ctx.paths, &image, &error)) {
        Messages::error(this, error);
        return;
    }
    if (!saveDeviceImage(m_ctx.paths, image, &error)) {
        Messages::error(this, error);
        return;
    }
    FBootTCP->exec();
}

StartProgramResult MainWindow::Start_Program(const QString &program, const QStringList &arguments,
                                                   int tipo, std::chrono::milliseconds limit) {
    return ::Start_Program(this, program, arguments, tipo, limit);
}

QString MainWindow::save() {
    QString error;
    if (!m_ctx.settings.save(m_ctx.paths.oxlenFile(), &error))
        return error;
    return {};
}

void MainWindow::Switch_Update_Timer() {
    // A timer that already runs keeps its countdown.
    m_periodicCheck->setTimerWanted(m_ctx.settings.updateTimerWanted());
}

void MainWindow::Show_Update_Notice(bool newer) {
    if (newer) {
        Link = ProductInfo::downloadPageUrl();
        LL_Update->setText(m_ctx.lang[TextId::MainNewVersionAvailable]);
        LL_Update->adjustSize();
    }
    LL_Update->setVisible(newer);
}

void MainWindow::Options_Accepted() {
    const QString error = save();
    if (!error.isEmpty())
        Messages::error(this, error);
    Switch_Update_Timer();
}

void MainWindow::L_NorvaneClick() {
    WebPage::openHomePage();
}

void MainWindow::LL_UpdateLinkClick() {
    WebPage::open(Link);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == L_Norvane) {
            L_NorvaneClick();
            return true;
        }
        if (watched == LL_Update) {
            LL_UpdateLinkClick();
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
    // The settings are saved however the window is closed; a failed write does not keep it open.
    const QString error = save();
    if (!error.isEmpty())
        Messages::error(this, QStringLiteral("The program settings could not be saved:\n%1").arg(error));
    event->accept();
}
