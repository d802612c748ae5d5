#include "checks/ConfigWarningTexts.h"

#include "comm/CommSettings.h"
#include "texts/LanguageTable.h"
#include "base/ReadIntegerText.h"
#include "meters/AccessHints.h"
#include "meters/AccessList.h"

#include <QObject>

#include <vector>

namespace ConfigWarningTexts {

std::span<const CommNumber> commNumbers() {
    static const std::vector<CommNumber> numbers = [] {
        const CommSettings defaults;
        std::vector<CommNumber> list = {{QStringLiteral("wMBus_Mode"), 32, 0},
                                        {QStringLiteral("wMBus_Radio_Channel"), 8, 0}};
        const auto addOctets = [&](CommSettings::Address address) {
            for (int octet = 0; octet < 4; ++octet)
                list.push_back({CommSettings::octetElementName(address, octet), 8,
                                defaults.octets(address)[octet].toInt()});
        };
        addOctets(CommSettings::Ip);
        addOctets(CommSettings::Mask);
        addOctets(CommSettings::Gateway);
        list.push_back({QStringLiteral("Ethernet_PORT"), 16, defaults.port.toInt()});
        addOctets(CommSettings::Companion);
        return list;
    }();
    return numbers;
}

const QStringList &commFlags() {
    static const QStringList flags = {QStringLiteral("wMBus_En_Filter"), QStringLiteral("wMBus_RSSI"),
                                      QStringLiteral("wMBus_LQI"), QStringLiteral("wMBus_Len"),
                                      QStringLiteral("Ethernet_EN_GAT")};
    return flags;
}

QString unknownName(const QString &kind, const QString &name, const QStringList &known) {
    for (const QString &k : known) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return QObject::tr("%1 \"%2\" is ignored: the name is \"%3\" (names are case-sensitive)")
                .arg(kind, name, k);
    }
    return QObject::tr("unknown %1 \"%2\" is ignored").arg(kind, name);
}

QString cutWarning(const QString &where, const QString &text, qint64 value, int bits) {
    const qint64 kept = value & ((qint64(1) << bits) - 1);
    return QObject::tr("%1 \"%2\" does not fit %3 bits: the device gets %4")
        .arg(where, text)
        .arg(bits)
        .arg(kept);
}

QString noSettingsElement() {
    return QObject::tr("the file holds none of the settings' elements: every value is a default, not one "
                       "chosen in Set Communication");
}

QString flagNeitherZeroNorOne(const QString &name, const QString &text) {
    // The dialog takes only "1" as on; the device image takes only "0" as the gateway off.
    return (name == QLatin1String("Ethernet_EN_GAT")
                ? QObject::tr("%1 \"%2\" is neither \"0\" nor \"1\": the dialog shows it off, the "
                              "device gets the gateway on")
                : QObject::tr("%1 \"%2\" is neither \"0\" nor \"1\": it is off"))
        .arg(name, text);
}

QString holdsElements(const CommNumber &number) {
    return QObject::tr("%1 holds elements, not a value: the device gets the fallback %2")
        .arg(number.name)
        .arg(number.fallback);
}

QString notANumber(const CommNumber &number, const QString &text) {
    return QObject::tr("%1 \"%2\" is not a number: the device gets the fallback %3")
        .arg(number.name, text)
        .arg(number.fallback);
}

bool unusedGatewayOctet(const CommNumber &number, const std::optional<QString> &gatewaySwitch) {
    if (gatewaySwitch && *gatewaySwitch != QLatin1String("0"))
        return false;
    for (int octet = 0; octet < 4; ++octet) {
        if (number.name == CommSettings::octetElementName(CommSettings::Gateway, octet))
            return true;
    }
    return false;
}

std::optional<QString> commNumberWarning(const CommNumber &number, const QString &text) {
    const std::optional<qint32> value = readIntegerText(text);
    if (!value)
        return notANumber(number, text);
    if (number.bits < 32 && (*value < 0 || *value >= (1 << number.bits)))
        return cutWarning(number.name, text, *value, number.bits);
    return std::nullopt;
}

QString rowLabel(int number) {
    return QObject::tr("row %1").arg(number);
}

QString rowIsNoElement(const QString &row) {
    return QObject::tr("%1 is no element: it reads as a switched-on row without values").arg(row);
}

QString rowElementName(const QString &row, const QString &name) {
    return QObject::tr("%1: the element is \"%2\", not \"row\"; it is read as a row").arg(row, name);
}

QString enableNeitherYesNorNo(const QString &row, const QString &enable) {
    return QObject::tr("%1: Enable \"%2\" is neither \"Y\" nor \"N\": the device gets the meter off")
        .arg(row, enable);
}

QString keyEnableNeitherYesNorNo(const QString &row, const QString &keyEnable) {
    return QObject::tr("%1: KeyEnable \"%2\" is neither \"Y\" nor \"N\": the device gets no key")
        .arg(row, keyEnable);
}

QStringList rowValueWarnings(const QString &row,
                             const std::function<std::optional<QString>(const QString &)> &attribute) {
    QStringList warnings;
    const QStringList &names = accessAttributeNames();
    const QString enable = attribute(names[AccessEnable]).value_or(QStringLiteral("Y"));
    const bool on = enable.toUpper() == QLatin1String("Y");
    if (!on && enable.toUpper() != QLatin1String("N") && !enable.isEmpty())
        warnings << enableNeitherYesNorNo(row, enable);
    if (!on)
        return warnings;
    const QString keyEnable = attribute(names[AccessKeyEnable]).value_or(QString());
    const QString key = keyEnable.toUpper();
    const bool keyOn = key == QLatin1String("Y");
    if (!keyOn && key != QLatin1String("N") && !key.isEmpty())
        warnings << keyEnableNeitherYesNorNo(row, keyEnable);
    const auto checkCut = [&](int column, int bits) {
        const QString text = attribute(names[column]).value_or(QString());
        const std::optional<qint64> value =
            bits == 32 ? readIntegerText64(text) : std::optional<qint64>(readIntegerText(text));
        if (value && (*value < 0 || *value >= (qint64(1) << bits)))
            warnings << row + QLatin1String(": ") + cutWarning(names[column], text, *value, bits);
    };
    checkCut(AccessManufacturerId, 16);
    checkCut(AccessAddress, 32);
    checkCut(AccessVersion, 8);
    checkCut(AccessDeviceType, 8);
    if (keyOn) {
        for (int k = 0; k < AccessKeyBytes; ++k)
            checkCut(AccessKey1 + k, 8);
    }
    return warnings;
}

QStringList markedCellWarnings(const QByteArray &bytes) {
    QStringList warnings;
    QList<AccessRow> rows;
    QList<int> numbers;
    // The rows the image build takes, numbered as in the file.
    if (QString error; accessListForImage(bytes, &rows, &numbers, &error) || !rows.isEmpty()) {
        const LanguageTable &texts = LanguageTable::english();
        for (AccessHints::MarkedCell cell : AccessHints::markedCells(texts, rows)) {
            cell.row = numbers.value(cell.row - 1, cell.row);
            warnings << AccessHints::markedCellLine(texts, cell);
        }
    }
    return warnings;
}

} // namespace ConfigWarningTexts
