#include "widgets/TypedLengthLimit.h"

#include <QLineEdit>

TypedLengthLimit::TypedLengthLimit(QLineEdit *field, int maxLength)
    : QValidator(field), m_field(field), m_maxLength(maxLength), m_shown(field->text()) {
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
}

QValidator::State TypedLengthLimit::validate(QString &input, int &) const {
    if (input.size() <= m_maxLength)
        return Acceptable;
    // setText leaves the field unmodified: a text put in is kept whole. (Intermediate, not
    // Invalid: the field must count its text as valid, or it would let the next key through.)
    if (!m_field || !m_field->isModified())
        return Intermediate;
    // Typed: a text already too long may only get shorter.
    return input.size() < m_shown.size() ? Intermediate : Invalid;
}
