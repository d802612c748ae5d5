#pragma once

#include "update/ui/StartProgram.h"
#include "ping/PingLoop.h"

#include <QColor>
#include <QDialog>

class EchoClient;
class GlyphButton;
class OctetAddressEdit;
class QCheckBox;
class QLabel;
class QStackedWidget;
class TitlePanel;
class UpdaterProgressWindow;
struct AppContext;

// Update Device (described as form TFBootTCP): first page, the device's address and the
// connection test; second page, what the update shall do and the updater run, with Back to the
// address. Created once; the option boxes keep their state between openings, and each opening
// starts again on the first page. Where this computer allows no ping, the first page offers to go
// on without it.
class UpdateDeviceDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QColor FoundColour{0, 128, 0};
    static inline const QColor NotFoundColour{255, 0, 0};

    UpdateDeviceDialog(AppContext &context, QWidget *parent);
    ~UpdateDeviceDialog() override;

    void retranslate();

    // Test-facing: replaces the system's echo client and the clock of the connection test;
    // `client` is not owned.
    void setEchoClient(EchoClient *client, PingLoop::Clock clock = {});
    // Test-facing: a connection test is under way.
    [[nodiscard]] bool pingRunning() const;
    // Test-facing: the latest connection test found the device (Next requires it).
    [[nodiscard]] bool deviceFound() const { return m_deviceFound; }
    // Test-facing: what became of the last updater run.
    [[nodiscard]] const StartProgramResult &lastUpdate() const { return m_lastUpdate; }
    // Test-facing: the longest wait for the updater (150 s unless set).
    void setUpdaterLimit(std::chrono::milliseconds limit) { m_updaterLimit = limit; }
    // Test-facing: the four octet texts joined with ".", as typed.
    [[nodiscard]] QString addressText() const;

signals:
    void pingFinished();
    // Next has stored the pinged address in the program settings.
    void deviceAddressStored();
    void updateFinished();
    // The progress window's Report... after a successful update.
    void reportRequested();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildAddressPage(QWidget *page);
    void buildOptionsPage(QWidget *page);
    void showAddressPage();
    void showOptionsPage();
    // After a run: Back (to the address, from where Next leads to the update again) and Close, the
    // default, in the update button's place, so the window keeps its size.
    void offerClose();
    void startPing();
    void onAddressEdited();
    void onPingFinished(PingOutcome outcome, const QString &reason);
    void showPingResult(const QString &text, const QColor &colour);
    void goToOptions();
    // Where this computer allows no ping: the options page for the address typed, once it is read
    // as an address.
    void goOnWithoutPing();
    // Shows or hides the way on without a ping.
    void showNoPingOffer(bool offer);
    // Shows the options page for `address`, and stores it as the device's address.
    void enterOptions(const QString &address);
    // Why no ping can be sent, how to allow it, and the way on without it.
    [[nodiscard]] QString pingNotAllowedMessage() const;
    void runUpdater();

    AppContext &m_ctx;
    TitlePanel *m_titlePanel = nullptr;
    QStackedWidget *m_pages = nullptr;

    QLabel *m_addressLabel = nullptr;
    OctetAddressEdit *m_address = nullptr;
    QLabel *m_pingLabel = nullptr;
    GlyphButton *m_pingButton = nullptr;
    QLabel *m_pingResult = nullptr;
    // Shown only while the latest test found that this computer allows no ping.
    GlyphButton *m_noPingButton = nullptr;

    QLabel *m_optionsLabel = nullptr;
    // The second page names the device it will update.
    QLabel *m_deviceAddressLabel = nullptr;
    QCheckBox *m_firmwareBox = nullptr;
    QCheckBox *m_readFirmwareBox = nullptr;
    QCheckBox *m_configurationBox = nullptr;
    QCheckBox *m_readConfigurationBox = nullptr;

    GlyphButton *m_cancelButton = nullptr;
    GlyphButton *m_nextButton = nullptr;
    GlyphButton *m_updateButton = nullptr;
    GlyphButton *m_backButton = nullptr;
    GlyphButton *m_closeButton = nullptr;

    EchoClient *m_systemClient = nullptr;
    PingLoop *m_ping = nullptr;
    // The latest connection test found the device.
    bool m_deviceFound = false;
    // The dotted decimal address that test pinged: what Next stores and the updater gets.
    QString m_pingedAddress;
    // A test has ended since the opening or the last edit of the address.
    bool m_pingTried = false;
    // The latest test found that this computer lets the program send no echo.
    bool m_pingNotAllowed = false;
    // The latest test that reached the system found that it allows no ping: Btn_No_Ping is offered
    // until a test is allowed or the window opens again, whatever edits the address meanwhile.
    bool m_offerNoPing = false;
    StartProgramResult m_lastUpdate;
    std::chrono::milliseconds m_updaterLimit = StartProgramLimit;
    // Shows the updater's output and verdict.
    UpdaterProgressWindow *m_progressWindow = nullptr;
    // The updater runs: a second start must wait for the end of this one.
    bool m_updating = false;
};
