#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

// The texts, tables and value rules of the configuration warnings, one place for the reader that
// gives them and for the document-tree twin the tests compare it with: the two differ only in how
// they walk the file.
namespace ConfigWarningTexts {

// A number element of ParGen.xml: the bits of its field and the value the device gets without one.
struct CommNumber {
    QString name;
    int bits;
    int fallback;
};
[[nodiscard]] std::span<const CommNumber> commNumbers();
// The on/off elements of ParGen.xml.
[[nodiscard]] const QStringList &commFlags();

// "unknown ... "x"", with the right spelling when only the case differs.
[[nodiscard]] QString unknownName(const QString &kind, const QString &name, const QStringList &known);
// How a number is cut to the field the device keeps it in.
[[nodiscard]] QString cutWarning(const QString &where, const QString &text, qint64 value, int bits);
// A ParGen.xml whose root holds none of the settings' elements (emptied, or another file's content):
// every value is a default, not one the installer chose.
[[nodiscard]] QString noSettingsElement();
[[nodiscard]] QString flagNeitherZeroNorOne(const QString &name, const QString &text);
[[nodiscard]] QString holdsElements(const CommNumber &number);
[[nodiscard]] QString notANumber(const CommNumber &number, const QString &text);
// A gateway octet while the gateway is off: the device gets 255.255.255.255 whatever it holds, and
// Set Communication saves it unchecked, so it is not warned about. `gatewaySwitch` is the text of
// Ethernet_EN_GAT, nothing without the element or when it holds elements (the gateway is off unless
// its text is there and not "0", as the device image takes it).
[[nodiscard]] bool unusedGatewayOctet(const CommNumber &number, const std::optional<QString> &gatewaySwitch);
// The warning for a number element's text, if it is no number or does not fit its field.
[[nodiscard]] std::optional<QString> commNumberWarning(const CommNumber &number, const QString &text);

// The row warnings of the access list; `row` is rowLabel(n).
[[nodiscard]] QString rowLabel(int number);
[[nodiscard]] QString rowIsNoElement(const QString &row);
[[nodiscard]] QString rowElementName(const QString &row, const QString &name);
[[nodiscard]] QString enableNeitherYesNorNo(const QString &row, const QString &enable);
[[nodiscard]] QString keyEnableNeitherYesNorNo(const QString &row, const QString &keyEnable);
// The warnings on a row element's values: Enable and KeyEnable neither "Y" nor "N" (an empty one is
// off, as the grid writes an unticked box that was never touched), and numbers
// cut to their fields (the key bytes only with the key on). `attribute` gives an attribute's
// value by name, or nothing when the row lacks it.
[[nodiscard]] QStringList
rowValueWarnings(const QString &row, const std::function<std::optional<QString>(const QString &)> &attribute);
// The cells wM-Bus Access marks (read as decimal where they look like hex) of the file's rows.
[[nodiscard]] QStringList markedCellWarnings(const QByteArray &bytes);

} // namespace ConfigWarningTexts
