#pragma once

#include <QDialog>

#include <functional>

class LanguageTable;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

// The box that takes pasted telegrams: a prompt, a text field in which long telegrams wrap, and
// OK / Cancel. A text the caller refuses keeps the box open with the reason under the field, so
// nothing pasted is lost; a preview may say what OK would do. Tab leaves the field; Ctrl+Enter means OK
// (Enter starts a new line, as several telegrams go one per line).
class TelegramInputDialog : public QDialog {
    Q_OBJECT
public:
    // The reason a text cannot be taken, empty when it can.
    using Check = std::function<QString(const QString &text)>;

    // OK and Cancel in the language of `texts`.
    TelegramInputDialog(const QString &title, const QString &prompt, Check check, const LanguageTable &texts,
                        QWidget *parent);

    [[nodiscard]] QString text() const;
    // A text shown under the field while it changes (what OK would do with it), hidden when empty.
    void setPreview(Check preview);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Check m_check;
    QPlainTextEdit *m_edit = nullptr;
    QLabel *m_refusal = nullptr;
    QLabel *m_preview = nullptr;
    Check m_previewText;
    QDialogButtonBox *m_buttons = nullptr;
};
