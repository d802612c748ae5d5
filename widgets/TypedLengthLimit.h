#pragma once

#include <QPointer>
#include <QString>
#include <QValidator>

class QLineEdit;

// Keeps typing and pasting from making a field's text longer than `maxLength` characters. Unlike
// QLineEdit::setMaxLength it never cuts a text put in with setText (from a file): a longer text is
// shown whole and may only be shortened, so the checks at OK still see what the file holds.
// Digits are not enforced.
class TypedLengthLimit : public QValidator {
    Q_OBJECT
public:
    // Installs itself on `field` as its validator, owned by the field.
    TypedLengthLimit(QLineEdit *field, int maxLength);

    State validate(QString &input, int &pos) const override;

private:
    QPointer<QLineEdit> m_field;
    int m_maxLength;
    QString m_shown; // the field's text before the change being validated
};
