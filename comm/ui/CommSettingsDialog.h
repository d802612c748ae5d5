#pragma once

#include "comm/CommSettings.h"
#include "config/FileStamp.h"

#include <QDialog>

class FoldButton;
class GlyphButton;
class OctetAddressEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class TitlePanel;
struct AppContext;

// Set Communication (described as form TFParGen): the wM-Bus radio settings and the device's
// Ethernet settings of the current configuration (ParGen.xml). Created once; values, the change
// flag and the folded state of the two groups live as long as the window.
class CommSettingsDialog : public QDialog {
    Q_OBJECT
public:
    CommSettingsDialog(AppContext &context, QWidget *parent);

    void retranslate();

    // The values the controls hold, as the file stores them (no selection: index -1).
    [[nodiscard]] CommSettings settingsFromControls() const;
    // True once the user has changed a field since the fields were last filled from the file.
    [[nodiscard]] bool isChanged() const { return m_changed; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] OctetAddressEdit *addressEdit(CommSettings::Address address) const;
    // A group box that folds to its caption line and unfolds again with its two small buttons.
    struct FoldingGroup {
        QGroupBox *box = nullptr;
        // Everything below the caption; hidden while the group is folded.
        QWidget *body = nullptr;
        FoldButton *collapseButton = nullptr;
        FoldButton *expandButton = nullptr;
        int expandedHeight = 0;
        bool expanded = true;
    };

    void createWMBusGroup(QVBoxLayout *layout);
    void createEthernetGroup(QVBoxLayout *layout);
    void makeFoldable(FoldingGroup &group, const char *collapseName, const char *expandName);
    void setExpanded(FoldingGroup &group, bool expanded);
    void placeFoldButtons(const FoldingGroup &group);
    // The accessible names of the controls no caption of their own names, in the current language.
    void nameControls();

    void showSettings(const CommSettings &settings);
    // Fills the fields from ParGen.xml; a file that cannot be read keeps the values shown.
    void loadSettings();
    // Moves the window down to the screen's top edge when its top lies above it.
    void keepTopOnScreen();
    // The checks before saving; shows the first failure in an error box.
    [[nodiscard]] bool validateInput();
    // Marks the addresses a network could not use, with the warning as their tooltip.
    void markNetworkWarnings();
    // Asks once, listing those warnings (default No); true to save anyway.
    [[nodiscard]] bool confirmNetworkWarnings();
    [[nodiscard]] OctetAddressEdit *warnedEdit(int field) const;
    void onOkClicked();
    void onCancelClicked();
    void markChanged();

    AppContext &m_ctx;
    bool m_changed = false;
    // ParGen.xml as the fields were last filled from it: OK asks before replacing another change.
    FileStamp m_loadedStamp;

    TitlePanel *m_titlePanel = nullptr;

    FoldingGroup m_wmbusGroup;
    QLabel *m_modeLabel = nullptr;
    QComboBox *m_modeCombo = nullptr;
    QLabel *m_channelLabel = nullptr;
    QComboBox *m_channelCombo = nullptr;
    QCheckBox *m_filterCheck = nullptr;
    QCheckBox *m_rssiCheck = nullptr;
    QCheckBox *m_lqiCheck = nullptr;
    QCheckBox *m_lengthCheck = nullptr;

    FoldingGroup m_ethernetGroup;
    QLabel *m_ipLabel = nullptr;
    OctetAddressEdit *m_ipEdit = nullptr;
    QLabel *m_maskLabel = nullptr;
    OctetAddressEdit *m_maskEdit = nullptr;
    QCheckBox *m_gatewayCheck = nullptr;
    OctetAddressEdit *m_gatewayEdit = nullptr;
    QLabel *m_portLabel = nullptr;
    QLineEdit *m_portEdit = nullptr;
    QLabel *m_companionLabel = nullptr;
    OctetAddressEdit *m_companionEdit = nullptr;

    GlyphButton *m_okButton = nullptr;
    GlyphButton *m_cancelButton = nullptr;
};
