#pragma once

#include "common/ui/StartProgram.h"
#include "update/PingLoop.h"

#include <QDialog>

class EchoClient;
class GlyphButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class TitlePanel;
struct AppContext;

// Update Device: first page, the device's address and the connection test; second page, what the
// update shall do and the updater run. Created once; the option boxes keep their state between
// openings, and each opening starts again on the first page.
class UpdateDeviceDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 350;
    static constexpr int ClientHeight = 233;
    static inline const QColor FoundColour{0, 128, 0};
    static inline const QColor NotFoundColour{255, 0, 0};

    UpdateDeviceDialog(AppContext &ctx, QWidget *parent);
    ~UpdateDeviceDialog() override;

    void retranslate();
    // Every opening: first page, empty result, address from the settings when valid.
    void FormShow();
    // The Ping button: starts the connection test; the result arrives in PingReply.
    void LbButton1Click();
    // The Next button.
    void LbButton2Click();
    // The update button: runs the updater and waits for it.
    void LbButton4Click();

    // Replaces the system's echo client and the clock of the test (tests); `client` is not owned.
    void setEchoClient(EchoClient *client, PingLoop::Clock clock = {});
    bool pingRunning() const { return m_ping->isRunning(); }
    // What became of the last updater run.
    const StartProgramResult &lastUpdate() const { return m_lastUpdate; }
    // The four octet texts joined with ".", as typed.
    QString addressText() const;

    // The latest connection test found the device; Next requires it.
    bool Esegui_Ping = false;

    TitlePanel *P_Title = nullptr;
    QWidget *P_Button = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *L_Ping = nullptr;
    GlyphButton *Btn_Ping = nullptr;
    QLabel *LPing = nullptr;
    QLabel *L_Options = nullptr;
    QCheckBox *CB_Firmware = nullptr;
    QCheckBox *CB_Read_Firm = nullptr;
    QCheckBox *CB_Conf = nullptr;
    QCheckBox *CB_Read_Conf = nullptr;
    GlyphButton *Btn_Cancel = nullptr;
    GlyphButton *Btn_Next = nullptr;
    GlyphButton *Btn_Update = nullptr;

signals:
    void pingFinished();
    void updateFinished();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PingReply(PingOutcome outcome, const QString &reason);
    void showResult(const QString &text, const QColor &colour);

    AppContext &m_ctx;
    EchoClient *m_systemClient = nullptr;
    PingLoop *m_ping = nullptr;
    StartProgramResult m_lastUpdate;
};
