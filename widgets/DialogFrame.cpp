#include "widgets/DialogFrame.h"

#include "widgets/DialogKeys.h"
#include "widgets/GlyphButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QSize>
#include <QVBoxLayout>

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

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titlePanel);
    layout->addWidget(m_content, 1);
    layout->addWidget(m_buttonPanel);
    // The least size is the English one; longer captions make the dialog grow, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_content->setMinimumSize(englishClientSize.width(), englishClientSize.height() -
                                                             WindowStyle::Metrics::TitlePanelHeight -
                                                             WindowStyle::Metrics::ButtonPanelHeight);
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
    m_dialog->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    m_dialog->setSizeGripEnabled(true);
}

void DialogFrame::setDefaultButton(GlyphButton *button) {
    DialogKeys::of(m_dialog)->setDefaultButton(button);
}
