#include "common/ui/OctetAddressEdit.h"

#include "common/ui/WindowStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

OctetAddressEdit::OctetAddressEdit(const QString &fieldPrefix, QWidget *parent, DotInLastField lastDot,
                                   const std::array<QString, 3> &dotNames)
    : QWidget(parent), m_lastDot(lastDot) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(WindowStyle::Metrics::OctetDotSpacing);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(dotNames[i - 1]);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            layout->addWidget(dot);
        }
        auto *field = new QLineEdit(this);
        field->setObjectName(fieldPrefix + QString::number(i + 1));
        field->setFixedSize(WindowStyle::Metrics::OctetFieldSize);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &OctetAddressEdit::edited);
        layout->addWidget(field);
        m_fields[i] = field;
    }
    layout->addStretch(1);
    setFocusProxy(m_fields.front());
}

QStringList OctetAddressEdit::octets() const {
    QStringList texts;
    for (const QLineEdit *field : m_fields)
        texts.append(field->text());
    return texts;
}

void OctetAddressEdit::setOctets(const QStringList &octets) {
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(octets.value(i));
}

QString OctetAddressEdit::text() const {
    return octets().join(u'.');
}

static bool canTakeFocus(const QWidget *widget) {
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

bool OctetAddressEdit::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->text() != QLatin1String("."))
        return QWidget::eventFilter(watched, event);
    const auto at = std::find(m_fields.begin(), m_fields.end(), watched);
    if (at == m_fields.end())
        return QWidget::eventFilter(watched, event);
    QWidget *next = nullptr;
    if (at + 1 != m_fields.end())
        next = *(at + 1);
    else if (m_next)
        next = m_next->firstField();
    else if (m_lastDot == DotInLastField::Typed)
        return false;
    if (canTakeFocus(next))
        next->setFocus(Qt::TabFocusReason);
    return true;
}
