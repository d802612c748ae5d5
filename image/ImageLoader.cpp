#include "image/ImageLoader.h"

#include "base/Error.h"
#include "base/ReadIntegerText.h"
#include "base/SparePool.h"
#include "comm/CommSettings.h"
#include "comm/RadioModes.h"
#include "meters/AccessList.h"
#include "xml/XmlFile.h"

#include <QDir>

#include <functional>

namespace {

// The positions of the elements of ParGen.xml in CommSettings::elementNames().
enum CommElement {
    Mode,
    Channel,
    Filter,
    Rssi,
    Lqi,
    Length,
    Ip1,
    Mask1 = Ip1 + 4,
    Gateway1 = Mask1 + 4,
    GatewaySwitch = Gateway1 + 4,
    Port,
    Companion1,
    CommElementCount = Companion1 + 4,
};

// What the file says of each element: converted at once, so no text outlives the reading.
struct CommValues {
    std::array<std::optional<qint32>, CommElementCount> number{};
    quint32 found = 0; // bit e: the element's text could be taken
    quint32 one = 0;   // bit e: its text is exactly "1"
    quint32 zero = 0;  // bit e: its text is exactly "0"

    void take(int element, QStringView text) {
        const quint32 bit = quint32(1) << element;
        found |= bit;
        if (text == u"1")
            one |= bit;
        else if (text == u"0")
            zero |= bit;
        number[element] = readIntegerText(text);
    }
    [[nodiscard]] qint32 numberOr(int element, qint32 fallback) const {
        return number[element].value_or(fallback);
    }
    [[nodiscard]] bool isOn(int element) const { return one & (quint32(1) << element); }
    void octets(int first, std::array<quint8, 4> &octets, const std::array<quint8, 4> &fallback) const {
        for (int i = 0; i < 4; ++i)
            octets[i] = quint8(numberOr(first + i, fallback[i]));
    }
};

// The file's bytes, or *absent when there is no such file (no directory entry: a dangling link is
// no absent file); another failure names the file.
bool readFile(const QString &path, QByteArray *bytes, bool *absent, QString *error) {
    return XmlFile::readPresentNamed(path, bytes, absent, error);
}

// The bytes of a file, kept from build to build (base/SparePool.h), so that a build allocates
// only its output. A buffer grown for an unusually large file is dropped.
SparePool<QByteArray> &spareFileBytes() {
    static SparePool<QByteArray> pool(64);
    return pool;
}

class FileBuffer {
public:
    FileBuffer() : m_bytes(spareFileBytes().take()) {}
    ~FileBuffer() {
        if (m_bytes->capacity() <= 256 * 1024)
            spareFileBytes().give(std::move(m_bytes));
    }
    FileBuffer(const FileBuffer &) = delete;
    FileBuffer &operator=(const FileBuffer &) = delete;
    [[nodiscard]] QByteArray &bytes() { return *m_bytes; }

private:
    std::unique_ptr<QByteArray> m_bytes;
};

// "Y" in either case, as the text in upper case would be.
bool isYes(QStringView text) {
    if (text.size() != 1)
        return false;
    const char16_t c = text[0].unicode();
    return c == u'Y' || c == u'y' || (c >= 0x80 && QChar::toUpper(c) == u'Y');
}

// Converts the numeric attributes of one switched-on row; reports what is missing or no number.
class RowReader {
public:
    RowReader(const AccessRowCells &cells, const QString &path, int row)
        : m_cells(cells), m_path(path), m_row(row) {}

    bool text(int column, QStringView *value) {
        if (!m_cells.has(column))
            return missing(column);
        *value = m_cells.cells[column];
        return true;
    }

    // The 32-bit reading for every field but the address, which takes the 64-bit one; either
    // keeps the low bits that fit the field.
    template <typename Number> bool number(int column, Number *value) {
        if (!m_cells.has(column))
            return missing(column);
        const QStringView text = m_cells.cells[column];
        if constexpr (sizeof(Number) < 4) {
            qint32 n = 0;
            if (!readIntegerTextTo(text, &n))
                return notANumber(column, text);
            *value = Number(n);
        } else {
            qint64 n = 0;
            if (!readIntegerText64To(text, &n))
                return notANumber(column, text);
            *value = Number(n);
        }
        return true;
    }

    [[nodiscard]] const QString &error() const { return m_error; }

private:
    // The messages, out of the way of the rows that read well.
    Q_NEVER_INLINE Q_DECL_COLD_FUNCTION bool missing(int column) {
        m_error = QObject::tr("%1: row %2: the attribute \"%3\" is missing")
                      .arg(QDir::toNativeSeparators(m_path))
                      .arg(m_row)
                      .arg(accessAttributeNames()[column]);
        return false;
    }
    Q_NEVER_INLINE Q_DECL_COLD_FUNCTION bool notANumber(int column, QStringView text) {
        m_error = QObject::tr("%1: row %2: the attribute \"%3\" is not a number: \"%4\"")
                      .arg(QDir::toNativeSeparators(m_path))
                      .arg(m_row)
                      .arg(accessAttributeNames()[column], text.toString());
        return false;
    }

    const AccessRowCells &m_cells;
    const QString &m_path;
    int m_row;
    QString m_error;
};

} // namespace

bool loadCommSettings(DeviceImage &image, const QString &path, QString *error) {
    storeFixedValues(image);
    FileBuffer buffer;
    bool absent = false;
    if (!readFile(path, &buffer.bytes(), &absent, error))
        return false;
    return absent || loadCommSettingsFrom(image, buffer.bytes(), path, error);
}

bool loadCommSettingsFrom(DeviceImage &image, const QByteArray &bytes, const QString &path, QString *error) {
    storeFixedValues(image);
    CommValues values;
    QString reason;
    if (!XmlFile::readChildTexts(
            bytes, CommSettings::elementNameViews().data(), CommElementCount,
            [&values](int element, QStringView text) { values.take(element, text); }, &reason))
        return failWith(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));

    image.wMBus_Mode_Code = radioModeCode(values.numberOr(Mode, 0));
    image.radioChannel = quint8(values.numberOr(Channel, 0));
    image.filterEnabled = values.isOn(Filter) ? 1 : 0;
    image.wMBus_Options = 0x1E;
    if (values.isOn(Rssi))
        image.wMBus_Options |= 0x80;
    if (values.isOn(Lqi))
        image.wMBus_Options |= 0x20;
    if (values.isOn(Length))
        image.wMBus_Options |= 0x01;
    values.octets(Ip1, image.Eth_IP, {192, 168, 0, 5});
    values.octets(Mask1, image.Eth_SM, {255, 255, 255, 0});
    values.octets(Gateway1, image.Eth_GAT, {192, 168, 0, 1});
    // Only an explicit "0" or a missing element switches the gateway off; any other text keeps it.
    const quint32 gatewayBit = quint32(1) << GatewaySwitch;
    if (!(values.found & gatewayBit) || (values.zero & gatewayBit))
        image.Eth_GAT = {255, 255, 255, 255};
    image.Eth_Port = quint16(values.numberOr(Port, 10001));
    image.Eth_Port_2 = image.Eth_Port;
    values.octets(Companion1, image.Eth_IP_Comp, {192, 168, 0, 10});
    return true;
}

bool loadCommSettingsRead(DeviceImage &image, const QByteArray &bytes, bool absent, const QString &path,
                          QString *error) {
    if (!absent)
        return loadCommSettingsFrom(image, bytes, path, error);
    storeFixedValues(image);
    return true;
}

bool loadAccessListRead(DeviceImage &image, const QByteArray &bytes, bool absent, const QString &path,
                        QString *error) {
    if (!absent)
        return loadAccessListFrom(image, bytes, path, error);
    image.Access_Count = 0;
    return true;
}

bool loadAccessList(DeviceImage &image, const QString &path, QString *error) {
    image.Access_Count = 0;
    FileBuffer buffer;
    bool absent = false;
    if (!readFile(path, &buffer.bytes(), &absent, error))
        return false;
    return absent || loadAccessListFrom(image, buffer.bytes(), path, error);
}

bool loadAccessListFrom(DeviceImage &image, const QByteArray &bytes, const QString &path, QString *error) {
    image.Access_Count = 0;
    QString rowError;
    // A node without attributes reads as switched on and then lacks its values.
    const auto visit = [&](int row, const AccessRowCells &cells) {
        if (!isYes(cells.enable()))
            return true;
        if (image.Access_Count >= MeterAccessEntries) {
            rowError = QObject::tr("%1: row %2 is the 33rd switched-on meter; the device takes at most 32")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(row);
            return false;
        }
        MeterAccessEntry entry;
        RowReader reader(cells, path, row);
        QStringView keyEnable;
        bool ok =
            reader.number(AccessManufacturerId, &entry.ManufacturerID) &&
            reader.number(AccessAddress, &entry.Address) && reader.number(AccessVersion, &entry.Version) &&
            reader.number(AccessDeviceType, &entry.DeviceType) && reader.text(AccessKeyEnable, &keyEnable);
        if (ok && isYes(keyEnable)) {
            entry.KeyEnable = 1;
            for (int k = 0; ok && k < AccessKeyBytes; ++k)
                ok = reader.number(AccessKey1 + k, &entry.Key[k]);
        }
        if (!ok) {
            rowError = reader.error();
            return false;
        }
        image.Access[image.Access_Count++] = entry;
        return true;
    };
    QString reason;
    // By reference: a copy of the lambda would not fit std::function's own storage and be allocated.
    if (!forEachAccessRow(bytes, std::cref(visit), &reason))
        return failWith(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
    if (!rowError.isEmpty())
        return failWith(error, rowError);
    return true;
}
