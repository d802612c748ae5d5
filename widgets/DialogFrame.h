#pragma once

#include <QSize>
#include <QString>

class ContentScrollArea;
class GlyphButton;
class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QWidget;
class TitlePanel;

// The frame every dialog shares: the title panel at the top, the dialog's own content in the
// middle and the button row ("P_Button") at the bottom, in one layout. The dialog cannot be
// resized by the user; its size follows its contents, so captions in every language fit, and is
// never smaller than the size it has in English. The screen is the limit: where the dialog's
// screen (DialogPlacement's) has too little room, the content scrolls ("contentScroll") between
// the title and the buttons, which always show.
class DialogFrame {
public:
    // Sets the window flags and look of `dialog` and lays it out. `englishClientSize` is the client
    // area the dialog has with the English texts; it is the dialog's least size.
    DialogFrame(QDialog *dialog, const char *objectName, QSize englishClientSize);

    TitlePanel *titlePanel() const { return m_titlePanel; }
    // The parent of the dialog's own controls; give it a layout.
    QWidget *content() const { return m_content; }
    QWidget *buttonPanel() const { return m_buttonPanel; }

    // A button at the end of the button row; the row is right-aligned unless set left-aligned
    // (before or after its buttons are added).
    GlyphButton *addButton(const QString &glyph, const char *objectName);
    void setButtonsLeftAligned(bool left);
    // The button Enter presses where no button has the focus (DialogKeys).
    void setDefaultButton(GlyphButton *button);
    // Lets the user resize and maximise the dialog (a list that can show more with more room);
    // its contents' size, at least the English one, stays the least size.
    void setResizable();

    // A resizable dialog, as it is shown: `size` (its content's when invalid), never smaller than
    // its least size nor larger than its screen's free area. The least size, the English one,
    // gives way to a smaller screen too.
    void openWithin(QSize size);
    // The room for the content (between title and buttons) on the dialog's screen, measured now.
    [[nodiscard]] QSize contentRoom() const;

    // Lays out again from `changed` up to its window at once, not on the next turn of the event
    // loop: a shown dialog follows a change of its content's size (a group folded) before the
    // caller goes on.
    static void followContent(QWidget *changed);

private:
    QDialog *m_dialog;
    TitlePanel *m_titlePanel = nullptr;
    QWidget *m_content = nullptr;
    ContentScrollArea *m_scroll = nullptr;
    QSize m_leastContentSize;
    QWidget *m_buttonPanel = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    bool m_buttonsLeftAligned = false;
};
