#pragma once

#include "session/AppContext.h"

#include <QWidget>

class AboutDialog;
class CommSettingsDialog;
class GlyphButton;
class MeterAccessDialog;
class NewConfigurationDialog;
class OpenConfigurationDialog;
class PeriodicVersionCheck;
class QAbstractButton;
class QFrame;
class QLabel;
class QTimer;
class SoftwareOptionsDialog;
class UpdateDeviceDialog;
class ReportWindow;
class VersionClient;

// The main window (described as form TFDivoroFirmWare): the four steps, the Active Configuration
// frame and the three icon buttons. It owns the program's state (AppContext) and every dialog.
// Its controls and dialogs are found by their object names ("Btn_New", "FParGen", "Timer_Update"...).
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // When the seven dialogs are made: with the window, or (the program's start) once its first
    // frame has been painted, or at the first click that needs one, whichever comes first. Each
    // copies its texts from the language table when made, so a dialog made later shows the same.
    enum class DialogCreation { AtOnce, AfterFirstFrame };

    // `programDir` is the executable's folder; the data folder follows AppPaths::locate, or is
    // `dataDir` when given.
    explicit MainWindow(const QString &programDir, QWidget *parent = nullptr, const QString &dataDir = {},
                        DialogCreation dialogs = DialogCreation::AtOnce);
    ~MainWindow() override;

    AppContext &context() { return m_ctx; }

    // The main window's own texts from the language table.
    void retranslate();
    // Re-texts every window from the current language table; called after the table is reloaded.
    void retranslateAll();
    // The Active Configuration frame: entries 9 and 10 without a current configuration, else
    // entry 11 and its name.
    void showActiveConfiguration();
    // The last periodic check's answer: the notice links to the download page, or is hidden.
    void showUpdateNotice(bool newer);
    // A second start: this window (or the dialog open over it) comes to the front and says so.
    void comeForward();
    // Before the window is shown: this copy runs without the running-copy lock in `folder`, for
    // `reason`; the window says so once, when it appears.
    void warnUnguarded(const QString &folder, const QString &reason);

    // For tests: where the update notice leads, the version client and the periodic check.
    QString updateLink() const { return m_updateLink; }
    VersionClient &versionClient() { return *m_versionClient; }
    PeriodicVersionCheck &periodicCheck() { return *m_periodicCheck; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Steps 2 to 4 available only with a current configuration, the title naming it.
    void showStepsAvailability();
    void buildControls();
    void buildLayout();
    // The window takes the size its contents need, never less than the English client size.
    void fitToContents();
    // The width the update notice may take before it wraps.
    int noticeRoom() const;
    // Makes the dialogs unless they are made already.
    void createDialogs();

    // The one click handler of the eight buttons.
    void onButtonClicked(QAbstractButton *button);
    void createConfiguration();
    void openConfiguration();
    void updateDevice();
    void openReport();
    // Checks the configuration and writes its bin/bank.bin under its lock (prepareDeviceImage()); false
    // after saying why not.
    [[nodiscard]] bool saveDeviceImageForUpdate();
    void applyOptions();
    // Writes Oxlen.xml; false with the system's reason in *error when it cannot.
    [[nodiscard]] bool saveSettings(QString *error);
    // Writes Oxlen.xml at once when a remembered value changed, so that a crash keeps it.
    void rememberSettings();
    // Says once per run that Oxlen.xml cannot be written (not again when the data folder's problem
    // was said at start-up).
    void reportSettingsNotSaved(const QString &error);
    // Runs the update timer only while the settings want the version check.
    void switchUpdateTimer();
    void openHomePage();
    void openUpdateLink();

    AppContext m_ctx;
    // The values Oxlen.xml holds since the last write.
    ProgramSettings m_savedSettings;
    // Where and why no running-copy lock could be made; said once, with the folder's problem.
    QString m_unguardedFolder;
    QString m_unguardedReason;
    bool m_unguardedReported = false;
    bool m_writeProblemReported = false;   // the data folder's or Oxlen.xml's problem is said once
    bool m_dialogsAfterFirstFrame = false; // still to be made once the first frame is painted

    QLabel *m_codeLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QLabel *m_beginLabel = nullptr;
    QFrame *m_configurationFrame = nullptr;
    QLabel *m_configurationLabel = nullptr;
    QLabel *m_configurationNameLabel = nullptr;
    QLabel *m_stepLabels[8] = {};
    GlyphButton *m_newButton = nullptr;
    GlyphButton *m_openButton = nullptr;
    GlyphButton *m_commSettingsButton = nullptr;
    GlyphButton *m_meterAccessButton = nullptr;
    GlyphButton *m_updateDeviceButton = nullptr;
    GlyphButton *m_reportButton = nullptr;
    GlyphButton *m_listenButton = nullptr;
    GlyphButton *m_infoButton = nullptr;
    GlyphButton *m_optionsButton = nullptr;
    GlyphButton *m_closeButton = nullptr;
    QLabel *m_updateNotice = nullptr;
    QString m_updateLink;
    QLabel *m_makerLabel = nullptr;
    QFrame *m_separator = nullptr;

    // The version check: the timer is off at start with a first interval of 60 s.
    QTimer *m_updateTimer = nullptr;
    VersionClient *m_versionClient = nullptr;
    PeriodicVersionCheck *m_periodicCheck = nullptr;

    // Dialogs, created in this order (createDialogs()).
    AboutDialog *m_aboutDialog = nullptr;
    NewConfigurationDialog *m_newConfigurationDialog = nullptr;
    OpenConfigurationDialog *m_openConfigurationDialog = nullptr;
    SoftwareOptionsDialog *m_softwareOptionsDialog = nullptr;
    CommSettingsDialog *m_commSettingsDialog = nullptr;
    MeterAccessDialog *m_meterAccessDialog = nullptr;
    UpdateDeviceDialog *m_updateDeviceDialog = nullptr;
    ReportWindow *m_reportWindow = nullptr;
};
