#include "widgets/OctetAddressEdit.h"

#include "widgets/TypedLengthLimit.h"
#include "widgets/WindowStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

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
        new TypedLengthLimit(field, OctetLength);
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

void OctetAddressEdit::setWarning(const QString &hint) {
    if (hint == m_warning)
        return;
    m_warning = hint;
    for (QLineEdit *field : m_fields) {
        QPalette pal = palette();
        if (!hint.isEmpty())
            pal.setColor(QPalette::Base, WindowStyle::WarningColour);
        field->setPalette(pal);
        field->setToolTip(hint);
    }
}

void OctetAddressEdit::setAccessibleNames(const QString &addressName, const QString &octetTemplate) {
    setAccessibleName(addressName);
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setAccessibleName(octetTemplate.arg(addressName, QString::number(i + 1)));
}

static bool canTakeFocus(const QWidget *widget) {
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

bool OctetAddressEdit::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        // After the focus change is complete: a click that gave the focus would otherwise place
        // the cursor over the selection again.
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, field, [field] {
                if (field->hasFocus())
                    field->selectAll();
            });
        return QWidget::eventFilter(watched, event);
    }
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
