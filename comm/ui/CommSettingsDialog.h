#pragma once

#include "comm/CommSettings.h"

#include <QDialog>
#include <QHash>

class FoldButton;
class GlyphButton;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
struct AppContext;

// Set Communication: the wM-Bus radio settings and the device's Ethernet settings of the current
// configuration (ParGen.xml). Created once; values, the change flag and the collapsed state of the
// two groups live as long as the window.
class CommSettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 312;
    static constexpr int GroupLeft = 8;
    static constexpr int GroupTop = 70;
    static constexpr int GroupWidth = 296;
    static constexpr int CollapsedHeight = 26;
    static constexpr int WMBusHeight = 226;
    static constexpr int EthernetHeight = 280;

    CommSettingsDialog(AppContext &ctx, QWidget *parent);

    void retranslate();
    void Collapse_Expand_Creation();
    void Move_GroupBoxs();
    // Fills the fields from ParGen.xml; a file that cannot be read keeps the values shown.
    void FormShow();
    // Moves the window down to the screen's top edge when its top lies above it.
    void FormActivate();
    // The checks before saving; shows the first failure in an error box.
    bool Controllo_Dati();
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_GB_Collapse(QAbstractButton *sender);
    void Btn_GB_Expande(QAbstractButton *sender);
    void On_Change();
    void On_Click();
    // A "." in an octet edit moves to the next field of its chain; returns true when it was dropped.
    bool KeyPress(QLineEdit *edit, QKeyEvent *event);

    // The values the controls hold, as the file stores them (no selection: index -1).
    CommSettings settingsFromControls() const;
    void showSettings(const CommSettings &settings);

    bool Is_Change = false;
    bool GB_wMBus_Visible = true;
    bool GB_Ethernet_Visible = true;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;

    QGroupBox *GB_wMBus = nullptr;
    QLabel *L_wMBus_Mode = nullptr;
    QComboBox *CB_wMBus_Mode = nullptr;
    QLabel *L_wMBus_Radio_Channel = nullptr;
    QComboBox *CB_wMBus_Radio_Channel = nullptr;
    QCheckBox *CB_wMBus_En_Filter = nullptr;
    QCheckBox *CB_wMBus_RSSI = nullptr;
    QCheckBox *CB_wMBus_LQI = nullptr;
    QCheckBox *CB_wMBus_Len = nullptr;
    FoldButton *Btn_wMBus_Collapse = nullptr;
    FoldButton *Btn_wMBus_Expande = nullptr;

    QGroupBox *GB_Ethernet = nullptr;
    QLabel *L_Eth_IP = nullptr;
    QLineEdit *E_Eth_IP1 = nullptr;
    QLineEdit *E_Eth_IP2 = nullptr;
    QLineEdit *E_Eth_IP3 = nullptr;
    QLineEdit *E_Eth_IP4 = nullptr;
    QLabel *L_Eth_SM = nullptr;
    QLineEdit *E_Eth_SM1 = nullptr;
    QLineEdit *E_Eth_SM2 = nullptr;
    QLineEdit *E_Eth_SM3 = nullptr;
    QLineEdit *E_Eth_SM4 = nullptr;
    QCheckBox *CB_Eth_EN_GAT = nullptr;
    QLineEdit *E_Eth_GAT1 = nullptr;
    QLineEdit *E_Eth_GAT2 = nullptr;
    QLineEdit *E_Eth_GAT3 = nullptr;
    QLineEdit *E_Eth_GAT4 = nullptr;
    QLabel *L_Eth_Port = nullptr;
    QLineEdit *E_Eth_PORT = nullptr;
    QLabel *L_Eth_IP_Comp = nullptr;
    QLineEdit *E_Eth_IP_Comp1 = nullptr;
    QLineEdit *E_Eth_IP_Comp2 = nullptr;
    QLineEdit *E_Eth_IP_Comp3 = nullptr;
    QLineEdit *E_Eth_IP_Comp4 = nullptr;
    FoldButton *Btn_Ethernet_Collapse = nullptr;
    FoldButton *Btn_Ethernet_Expande = nullptr;

    GlyphButton *Btn_OK = nullptr;
    GlyphButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void FormCreate();

    AppContext &m_ctx;
    // The field a "." moves to; null at the end of a chain.
    QHash<QLineEdit *, QLineEdit *> m_dotNext;
};
