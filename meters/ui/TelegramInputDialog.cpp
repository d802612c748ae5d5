#include "meters/ui/TelegramInputDialog.h"

#include "texts/LanguageTable.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

namespace {
constexpr QSize StartSize{560, 240};
const QColor RefusalColour(192, 0, 0);
} // namespace

TelegramInputDialog::TelegramInputDialog(const QString &title, const QString &prompt, Check check,
                                         const LanguageTable &texts, QWidget *parent)
    : QDialog(parent), m_check(std::move(check)) {
    setObjectName(QStringLiteral("TelegramInput"));
    setWindowTitle(title);
    auto *promptLabel = new QLabel(prompt, this);
    promptLabel->setObjectName(QStringLiteral("L_Telegram_Prompt"));
    promptLabel->setWordWrap(true);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("E_Telegram"));
    m_edit->setAccessibleName(prompt);
    promptLabel->setBuddy(m_edit);
    // Hex has no blanks to break at: a long telegram wraps anywhere, all of it in view.
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("L_Telegram_Refusal"));
    m_refusal->setWordWrap(true);
    m_refusal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = m_refusal->palette();
    pal.setColor(QPalette::WindowText, RefusalColour);
    m_refusal->setPalette(pal);
    m_refusal->hide();
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("L_Telegram_Preview"));
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview->hide();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("BB_Telegram"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(texts[TextId::MessageOk]);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(texts[TextId::MessageCancel]);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TelegramInputDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Editing after a refusal: the reason no longer applies to the text.
    connect(m_edit, &QPlainTextEdit::textChanged, m_refusal, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_preview);
    layout->addWidget(m_refusal);
    layout->addWidget(m_buttons);
    resize(StartSize);
    m_edit->setFocus();
}

void TelegramInputDialog::setPreview(Check preview) {
    m_previewText = std::move(preview);
    const auto update = [this] {
        const QString text = m_previewText ? m_previewText(this->text()) : QString();
        m_preview->setText(text);
        m_preview->setVisible(!text.isEmpty());
    };
    connect(m_edit, &QPlainTextEdit::textChanged, this, update);
    update();
}

QString TelegramInputDialog::text() const {
    return m_edit->toPlainText();
}

void TelegramInputDialog::accept() {
    if (m_check) {
        if (const QString reason = m_check(text()); !reason.isEmpty()) {
            m_refusal->setText(reason);
            m_refusal->show();
            m_edit->setFocus();
            return;
        }
    }
    QDialog::accept();
}

bool TelegramInputDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            modifiers == Qt::ControlModifier) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
