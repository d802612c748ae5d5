#pragma once

#include <QDialog>
#include <QStringList>

class GlyphButton;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QTabWidget;
class TitlePanel;
class VersionClient;
struct AppContext;

// Software Options: the user-interface language, chosen from the .lng files of LANGUAGE six at
// a time with their flags, and the internet options with a check for a newer version by hand.
// A confirmed language is in force at once in every window; OK makes it the program setting.
class SoftwareOptionsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Slots = 6;

    SoftwareOptionsDialog(AppContext &ctx, QWidget *parent);

    void retranslate();
    void languageFiles();
    void languagePage(int Num_Page);
    // Both paging buttons.
    void Btn_NextClick(QAbstractButton *sender);
    // The picture or the name of slot `slot`, 1 to 6.
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_OKClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);

    // The client of the check by hand; tests point it at a local server.
    VersionClient &versionClient() { return *m_client; }

    TitlePanel *P_Title = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    QLabel *I_L[Slots] = {}; // I_L1 .. I_L6
    QLabel *L_L[Slots] = {}; // L_L1 .. L_L6
    QLabel *L_Page_Lang = nullptr;
    GlyphButton *Btn_Prev = nullptr;
    GlyphButton *Btn_Next = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    GlyphButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QWidget *P_Button = nullptr;
    GlyphButton *Btn_OK = nullptr;
    GlyphButton *Btn_Cancel = nullptr;

    int Show_Page = 1;
    QStringList SL_Languages; // file names, extension included
    QString Language_In_Use;

signals:
    // The language table has been reloaded: every window must take its texts again.
    void languageChanged();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOutLanguagePage();
    void layOutConnectionPage();
    void handCheckAnswered(bool newer);

    AppContext &m_ctx;
    VersionClient *m_client = nullptr;
    bool m_handCheckPending = false;
};
