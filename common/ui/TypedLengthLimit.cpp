#include "common/ui/TypedLengthLimit.h"

#include <QLineEdit>

TypedLengthLimit::TypedLengthLimit(QLineEdit *field, int maxLength)
    : QValidator(field), m_field(field), m_maxLength(maxLength) {
    field->setValidator(this);
}

QValidator::State TypedLengthLimit::validate(QString &input, int &) const {
    // An edit that only shortens a text already too long is let through.
    const qsizetype before = m_field ? m_field->text().size() : 0;
    return input.size() <= m_maxLength || input.size() < before ? Acceptable : Invalid;
}
