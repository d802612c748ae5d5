#pragma once

#include "common/ui/StartProgram.h"
#include "common/AppContext.h"

#include <QTimer>
#include <QWidget>

class GlyphButton;
class QAbstractButton;
class QFrame;
class QLabel;
class AboutDialog;
class NewConfigurationDialog;
class OpenConfigurationDialog;
// Dialogs of the other steps; each pointer stays null until its class is created in createDialogs().
class SoftwareOptionsDialog;
class CommSettingsDialog;
class MeterAccessDialog;
class UpdateDeviceDialog;
class PeriodicVersionCheck;
class VersionClient;

// The main window: the four steps, the Active Configuration frame and the three icon buttons.
// It owns the program's state (AppContext) and every dialog.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 694;

    // `programDir` is the folder that holds Oxlen.xml, MASTER, PROJECTS and LANGUAGE.
    explicit MainWindow(const QString &programDir, QWidget *parent = nullptr);
    ~MainWindow() override;

    AppContext &context() { return m_ctx; }

    // The one click handler of the eight buttons.
    void Btn_Click(QAbstractButton *sender);
    void retranslate();
    // Re-texts every window from the current language table; called after the table is reloaded.
    void Change_Language();
    void Update_Device();
    void Create_New_Project();
    void Open_Project();
    // Starts a program and waits for it (see StartProgram.h); used by the Update Device dialog.
    StartProgramResult startProgram(const QString &program, const QStringList &arguments, int outputMode,
                                     std::chrono::milliseconds limit = StartProgramLimit);

    // Writes Oxlen.xml; returns the system's error text, empty on success.
    QString save();
    // Runs Timer_Update only while the settings want the version check.
    void Switch_Update_Timer();
    // The last periodic check's answer: LL_Update links to the download page, or is hidden.
    void Show_Update_Notice(bool newer);
    // What the Software Options dialog's OK leads to: save the settings, switch the timer.
    void Options_Accepted();

    // The Active Configuration frame: entries 9 and 10 without a current configuration, else
    // entry 11 and its name.
    void Show_Active_Configuration();
    void L_NorvaneClick();
    void LL_UpdateLinkClick();

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Begin = nullptr;
    QFrame *Shape2 = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    QLabel *L_Step[8] = {}; // L_Step_1 .. L_Step_8
    GlyphButton *Btn_New = nullptr;
    GlyphButton *Btn_Open = nullptr;
    GlyphButton *Btn_Prm_Gen = nullptr;
    GlyphButton *Btn_wMBus_Access = nullptr;
    GlyphButton *Btn_CreateBin = nullptr;
    GlyphButton *Btn_Info = nullptr;
    GlyphButton *Btn_Opz = nullptr;
    GlyphButton *Btn_Close = nullptr;
    QLabel *LL_Update = nullptr;
    QString Link; // target of LL_Update
    QLabel *L_Norvane = nullptr;
    QFrame *Shape1 = nullptr;
    // The version check; off at start, first interval 60 s.
    QTimer Timer_Update;
    // The client of the periodic check, and the check that Timer_Update runs.
    VersionClient *HTTP1 = nullptr;
    PeriodicVersionCheck *m_periodicCheck = nullptr;

    // Dialogs, created in this order at start-up.
    AboutDialog *FAbout = nullptr;
    NewConfigurationDialog *FNew_Project = nullptr;
    OpenConfigurationDialog *FOpenConf = nullptr;
    SoftwareOptionsDialog *FSoftOptions = nullptr;
    CommSettingsDialog *FParGen = nullptr;
    MeterAccessDialog *FwMBus_Access = nullptr;
    UpdateDeviceDialog *FBootTCP = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void createDialogs();

    AppContext m_ctx;
};
