#include "widgets/DialogFrame.h"

#include "widgets/ContentScrollArea.h"
#include "widgets/DialogKeys.h"
#include "widgets/DialogPlacement.h"
#include "widgets/GlyphButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QSize>
#include <QVBoxLayout>

#include <algorithm>

DialogFrame::DialogFrame(QDialog *dialog, const char *objectName, QSize englishClientSize)
    : m_dialog(dialog) {
    dialog->setObjectName(QLatin1String(objectName));
    WindowStyle::setDialogFlags(dialog);
    WindowStyle::applyWindowLook(dialog);
    // Enter presses the focused or the default button, as push buttons would.
    DialogKeys::of(dialog);

    m_titlePanel = new TitlePanel(dialog);
    m_content = new QWidget(dialog);
    m_content->setObjectName(QStringLiteral("content"));
    m_buttonPanel = new QWidget(dialog);
    m_buttonPanel->setObjectName(QStringLiteral("P_Button"));
    m_buttonRow = new QHBoxLayout(m_buttonPanel);
    m_buttonRow->setContentsMargins(WindowStyle::Metrics::ButtonRowMargins);
    m_buttonRow->setSpacing(WindowStyle::Metrics::ButtonSpacing);
    m_buttonRow->addStretch(1);
    m_scroll = new ContentScrollArea(m_content, m_titlePanel, m_buttonPanel, dialog);

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titlePanel);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_buttonPanel);
    // The least size is the English one; longer captions make the dialog grow, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_leastContentSize =
        QSize(englishClientSize.width(), englishClientSize.height() - WindowStyle::Metrics::TitlePanelHeight -
                                             WindowStyle::Metrics::ButtonPanelHeight);
    m_scroll->setLeastSize(m_leastContentSize);
    m_buttonPanel->setMinimumHeight(WindowStyle::Metrics::ButtonPanelHeight);
}

GlyphButton *DialogFrame::addButton(const QString &glyph, const char *objectName) {
    auto *button = new GlyphButton(glyph, m_buttonPanel);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumSize(WindowStyle::Metrics::ButtonMinimumSize);
    // The row's stretch stays at the end while it is left-aligned.
    if (m_buttonsLeftAligned)
        m_buttonRow->insertWidget(m_buttonRow->count() - 1, button);
    else
        m_buttonRow->addWidget(button);
    return button;
}

void DialogFrame::setButtonsLeftAligned(bool left) {
    if (left == m_buttonsLeftAligned)
        return;
    m_buttonsLeftAligned = left;
    // The stretch is the row's first item while right-aligned and its last while left-aligned.
    QLayoutItem *stretch = m_buttonRow->takeAt(left ? 0 : m_buttonRow->count() - 1);
    delete stretch;
    if (left)
        m_buttonRow->addStretch(1);
    else
        m_buttonRow->insertStretch(0, 1);
}

void DialogFrame::setResizable() {
    m_dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::WindowMaximizeButtonHint);
    // A window the user sizes scrolls its content itself (a list): the content stands in the
    // layout without the frame's scroll area.
    if (m_scroll) {
        m_content->setMinimumSize(m_leastContentSize);
        m_scroll->takeWidget();
        auto *layout = static_cast<QBoxLayout *>(m_dialog->layout());
        // The layout's item of the scroll area is handed back: it is ours to delete.
        delete layout->replaceWidget(m_scroll, m_content);
        layout->setStretchFactor(m_content, 1);
        m_content->show();
        delete m_scroll;
        m_scroll = nullptr;
    }
    m_dialog->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    m_dialog->setSizeGripEnabled(true);
}

QSize DialogFrame::contentRoom() const {
    if (m_scroll)
        return m_scroll->room();
    const QSize client = largestClientSize(m_dialog);
    const int panels = std::max(m_titlePanel->sizeHint().height(), m_titlePanel->minimumHeight()) +
                       std::max(m_buttonPanel->sizeHint().height(), m_buttonPanel->minimumHeight());
    return QSize(client.width(), std::max(1, client.height() - panels));
}

void DialogFrame::openWithin(QSize size) {
    const QSize client = largestClientSize(m_dialog);
    // The content's own least size (its layout's) counts too: the English size, which stands for
    // it, must not cut a longer caption.
    m_content->setMinimumSize(
        m_leastContentSize.expandedTo(m_content->minimumSizeHint()).boundedTo(contentRoom()));
    m_dialog->layout()->activate();
    if (!size.isValid())
        size = m_dialog->sizeHint();
    m_dialog->resize(size.expandedTo(m_dialog->minimumSize()).boundedTo(client));
}

void DialogFrame::followContent(QWidget *changed) {
    for (QWidget *w = changed; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (QLayout *l = w->layout())
            l->activate();
        else
            w->updateGeometry(); // a scroll area's viewport and the area: no layout of their own
    }
}

void DialogFrame::setDefaultButton(GlyphButton *button) {
    DialogKeys::of(m_dialog)->setDefaultButton(button);
}
