#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class QLineEdit;

// An IPv4 address typed as four octet fields in a row with a "." label between two of them.
// Typing "." in a field moves the focus to the next field instead (when that field can take it).
// In the last field, "." moves on to the next address set with setNextAddress(), or is dropped
// (DotInLastField::Dropped) or typed like any other key (DotInLastField::Typed). Every other key
// reaches the fields unchanged: there is no digit filter, the texts are checked where they are used,
// but typing stops at three characters. A field taking the focus selects its text, so that typing
// replaces the octet rather than adding to it.
class OctetAddressEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int OctetLength = 3;
    enum class DotInLastField { Dropped, Typed };

    // The fields are named `fieldPrefix` + 1 to 4 (for example E_Eth_IP1 to E_Eth_IP4), the dots
    // `dotNames` when given.
    OctetAddressEdit(const QString &fieldPrefix, QWidget *parent,
                     DotInLastField lastDot = DotInLastField::Dropped,
                     const std::array<QString, 3> &dotNames = {});

    QStringList octets() const;
    void setOctets(const QStringList &octets);
    // The four texts joined with ".", unchanged.
    QString text() const;

    // Marks the four fields with the warning colour and `hint` as their tooltip; an empty hint
    // takes the mark away.
    void setWarning(const QString &hint);
    [[nodiscard]] QString warning() const { return m_warning; }

    // Names the address `addressName` and each field `octetTemplate` with the address's name as
    // %1 and the octet's number (1 to 4) as %2 ("IP address, octet 2"), for a screen reader.
    void setAccessibleNames(const QString &addressName, const QString &octetTemplate);

    void setNextAddress(OctetAddressEdit *next) { m_next = next; }
    QLineEdit *firstField() const { return m_fields.front(); }
    // Field 0 to 3, for instance to focus the one a check refused.
    QLineEdit *field(int index) const { return m_fields.at(index); }

signals:
    // The text of one of the fields changed (by the user or by setOctets).
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLineEdit *, 4> m_fields{};
    DotInLastField m_lastDot;
    OctetAddressEdit *m_next = nullptr;
    QString m_warning;
};
