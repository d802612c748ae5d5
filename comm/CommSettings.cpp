#include "comm/CommSettings.h"

#include "comm/RadioModes.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/ProductInfo.h"
#include "common/ReadIntegerText.h"
#include "common/XmlFile.h"

#include <QFileInfo>
#include <QXmlStreamWriter>
#include <array>

namespace {

// One element of the file and the member that holds it; exactly one member pointer is set.
struct Field {
    const char *name;
    int CommSettings::*index = nullptr;
    bool CommSettings::*flag = nullptr;
    QString CommSettings::*text = nullptr;
};

using S = CommSettings;
const Field Fields[] = {
    {"wMBus_Mode", &S::wmbusMode},
    {"wMBus_Radio_Channel", &S::radioChannel},
    {"wMBus_En_Filter", nullptr, &S::filterEnabled},
    {"wMBus_RSSI", nullptr, &S::rssiEnabled},
    {"wMBus_LQI", nullptr, &S::lqiEnabled},
    {"wMBus_Len", nullptr, &S::lengthEnabled},
    {"Ethernet_IP1", nullptr, nullptr, &S::ip1},
    {"Ethernet_IP2", nullptr, nullptr, &S::ip2},
    {"Ethernet_IP3", nullptr, nullptr, &S::ip3},
    {"Ethernet_IP4", nullptr, nullptr, &S::ip4},
    {"Ethernet_SM1", nullptr, nullptr, &S::mask1},
    {"Ethernet_SM2", nullptr, nullptr, &S::mask2},
    {"Ethernet_SM3", nullptr, nullptr, &S::mask3},
    {"Ethernet_SM4", nullptr, nullptr, &S::mask4},
    {"Ethernet_GAT1", nullptr, nullptr, &S::gateway1},
    {"Ethernet_GAT2", nullptr, nullptr, &S::gateway2},
    {"Ethernet_GAT3", nullptr, nullptr, &S::gateway3},
    {"Ethernet_GAT4", nullptr, nullptr, &S::gateway4},
    {"Ethernet_EN_GAT", nullptr, &S::gatewayEnabled},
    {"Ethernet_PORT", nullptr, nullptr, &S::port},
    {"Ethernet_IP_Comp1", nullptr, nullptr, &S::companion1},
    {"Ethernet_IP_Comp2", nullptr, nullptr, &S::companion2},
    {"Ethernet_IP_Comp3", nullptr, nullptr, &S::companion3},
    {"Ethernet_IP_Comp4", nullptr, nullptr, &S::companion4},
};

} // namespace

const QStringList &CommSettings::modeNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const RadioMode &mode : RadioModes)
            list << QString::fromLatin1(mode.name);
        return list;
    }();
    return names;
}

const QStringList &CommSettings::channelNames() {
    static const QStringList names = {
        QStringLiteral("1a @ 4800 bps"), QStringLiteral("1b @ 4800 bps"), QStringLiteral("2a @ 2400 bps"),
        QStringLiteral("2b @ 2400 bps"), QStringLiteral("3a @ 4800 bps"), QStringLiteral("3b @ 4800 bps"),
        QStringLiteral("0 @ 19200 bps"), QStringLiteral("2a @ 4800 bps"), QStringLiteral("2b @ 4800 bps"),
    };
    return names;
}

const QStringList &CommSettings::elementNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const Field &field : Fields)
            list << QLatin1String(field.name);
        return list;
    }();
    return names;
}

bool CommSettings::fromXml(const QByteArray &bytes, CommSettings *out, QString *error) {
    static const std::array<QLatin1StringView, std::size(Fields)> names = [] {
        std::array<QLatin1StringView, std::size(Fields)> list;
        for (std::size_t i = 0; i < std::size(Fields); ++i)
            list[i] = QLatin1StringView(Fields[i].name);
        return list;
    }();
    CommSettings settings;
    const auto take = [&settings](int index, QStringView text) {
        const Field &field = Fields[index];
        if (field.index)
            settings.*field.index = readIntegerText(text, 0);
        else if (field.flag)
            settings.*field.flag = text == QLatin1String("1");
        else
            settings.*field.text = text.toString();
    };
    if (!XmlFile::readChildTexts(bytes, names.data(), int(names.size()), take, error))
        return false;
    *out = settings;
    return true;
}

bool CommSettings::read(const QString &path, CommSettings *out, QString *error) {
    if (!QFileInfo::exists(path)) {
        *out = defaults();
        return true;
    }
    QByteArray bytes;
    return XmlFile::readBounded(path, &bytes, error) && fromXml(bytes, out, error);
}

QByteArray CommSettings::toXml() const {
    QByteArray bytes;
    (void)writeXml(&bytes);
    return bytes;
}

bool CommSettings::checkWritable(QString *error) const {
    for (const Field &field : Fields) {
        if (field.text && !XmlFile::checkWritable(this->*field.text, QLatin1String(field.name), error))
            return false;
    }
    return true;
}

bool CommSettings::toCheckedXml(QByteArray *bytes, QString *error) const {
    if (!checkWritable(error))
        return false;
    QByteArray written;
    if (!writeXml(&written))
        return failWith(error, QObject::tr("The settings could not be written as XML"));
    // The last check: the file must read back as the very values it was written from.
    CommSettings again;
    if (!fromXml(written, &again, nullptr) || again != *this)
        return failWith(error,
                        QObject::tr("The settings would not read back as written, so they were not saved"));
    *bytes = written;
    return true;
}

bool CommSettings::writeXml(QByteArray *bytes) const {
    QXmlStreamWriter writer(bytes);
    writer.writeStartElement(QStringLiteral("Par_Gen"));
    for (const Field &field : Fields) {
        QString text;
        if (field.index)
            text = QString::number(this->*field.index);
        else if (field.flag)
            text = this->*field.flag ? QStringLiteral("1") : QStringLiteral("0");
        else
            text = this->*field.text;
        writer.writeTextElement(QLatin1String(field.name), text);
    }
    writer.writeEndElement();
    writer.writeComment(ProductInfo::versionComment());
    return !writer.hasError();
}

bool CommSettings::save(const QString &path, QString *error) const {
    QByteArray bytes;
    if (!toCheckedXml(&bytes, error))
        return false;
    return writeFileAtomically(path, bytes, {}, error);
}
