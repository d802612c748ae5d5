#pragma once

#include "widgets/DialogFrame.h"

#include <QDialog>
#include <QStringList>

class GlyphButton;
class LanguageSlotWidget;
class QCheckBox;
class QLabel;
class QTabWidget;
class VersionClient;
struct AppContext;

// Software Options (described as form TFSoftOptions): the user-interface language, chosen from
// the .lng files of LANGUAGE six at a time with their flags, and the internet options with a
// check for a newer version by hand. A confirmed language is in force at once in every window;
// OK makes it the program setting, Cancel puts the setting's language back.
class SoftwareOptionsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int SlotCount = 6;

    SoftwareOptionsDialog(AppContext &context, QWidget *parent);

    void retranslate();

    // For tests: the .lng files offered at this showing (extension included), the language the
    // dialog shows as selected, and the client of the check by hand (to point it at a local
    // server).
    QStringList offeredLanguageFiles() const { return m_languageFiles; }
    QString languageInUse() const { return m_languageInUse; }
    VersionClient &versionClient() { return *m_client; }

signals:
    // The language table has been reloaded: every window must take its texts again.
    void languageChanged();

public slots:
    // OK: the choices become the program settings, then the dialog closes with OK.
    void accept() override;
    // Cancel, Escape or the window's X: a language tried meanwhile is taken back on every window.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLanguagePage();
    void buildConnectionPage();
    void reloadLanguageList();
    void showLanguagePage(int number);
    void showNextPage();
    void showPreviousPage();
    // `slot` is 0 to 5, the place on the page shown.
    void chooseLanguage(int slot);
    void showLanguageInUse();
    void updateInternetOptions();
    void startUpdateCheck();
    void showUpdateAnswer(bool newer);

    AppContext &m_ctx;
    DialogFrame m_frame;
    VersionClient *m_client = nullptr;

    QTabWidget *m_pages = nullptr;
    QWidget *m_languagePage = nullptr;
    QWidget *m_connectionPage = nullptr;
    QLabel *m_selectedLabel = nullptr;
    LanguageSlotWidget *m_slots[SlotCount] = {};
    QLabel *m_pageLabel = nullptr;
    GlyphButton *m_previousButton = nullptr;
    GlyphButton *m_nextButton = nullptr;
    QCheckBox *m_internetBox = nullptr;
    QCheckBox *m_updateBox = nullptr;
    GlyphButton *m_checkButton = nullptr;
    QLabel *m_checkAnswer = nullptr;
    GlyphButton *m_okButton = nullptr;
    GlyphButton *m_cancelButton = nullptr;

    int m_shownPage = 1;
    QStringList m_languageFiles; // file names, extension included
    QString m_languageInUse;
    bool m_updateCheckPending = false;
};
