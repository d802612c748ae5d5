#include "comm/CommSettings.h"

#include "comm/RadioModes.h"

#include "files/AtomicFile.h"
#include "base/Error.h"
#include "base/ProductInfo.h"
#include "base/ReadIntegerText.h"
#include "xml/XmlFile.h"

#include <QXmlStreamWriter>
#include <vector>

namespace {

using S = CommSettings;

// The first part of each address's octet elements; the octet's number (1 to 4) follows.
constexpr const char *AddressElements[] = {"Ethernet_IP", "Ethernet_SM", "Ethernet_GAT", "Ethernet_IP_Comp"};

// One element of the file and where it is held: an index, a flag, a text or an address's octet.
struct Field {
    QByteArray name;
    int CommSettings::*index = nullptr;
    bool CommSettings::*flag = nullptr;
    QString CommSettings::*text = nullptr;
    S::Address address = S::Ip;
    int octet = -1; // 0 to 3 for an octet
};

const std::vector<Field> &fields() {
    static const std::vector<Field> list = [] {
        std::vector<Field> f = {
            {"wMBus_Mode", &S::wmbusMode},
            {"wMBus_Radio_Channel", &S::radioChannel},
            {"wMBus_En_Filter", nullptr, &S::filterEnabled},
            {"wMBus_RSSI", nullptr, &S::rssiEnabled},
            {"wMBus_LQI", nullptr, &S::lqiEnabled},
            {"wMBus_Len", nullptr, &S::lengthEnabled},
        };
        const auto addOctets = [&f](S::Address address) {
            for (int octet = 0; octet < 4; ++octet)
                f.push_back({S::octetElementName(address, octet).toLatin1(), nullptr, nullptr, nullptr,
                             address, octet});
        };
        addOctets(S::Ip);
        addOctets(S::Mask);
        addOctets(S::Gateway);
        f.push_back({"Ethernet_EN_GAT", nullptr, &S::gatewayEnabled});
        f.push_back({"Ethernet_PORT", nullptr, nullptr, &S::port});
        addOctets(S::Companion);
        return f;
    }();
    return list;
}

// The text a field holds, or null for an index or a flag.
template <typename Settings> auto textOf(Settings &s, const Field &field) -> decltype(&s.port) {
    if (field.text)
        return &(s.*field.text);
    if (field.octet >= 0)
        return &s.octets(field.address)[field.octet];
    return nullptr;
}

// A text as the reader gives it back: blanks alone are no text node.
QString asRead(const QString &text) {
    return text.trimmed().isEmpty() ? QString() : text;
}

} // namespace

QString CommSettings::octetElementName(Address address, int octet) {
    return QLatin1String(AddressElements[address]) + QString::number(octet + 1);
}

CommSettings::Octets &CommSettings::octets(Address address) {
    Octets *const all[] = {&ip, &mask, &gateway, &companion};
    return *all[address];
}

const CommSettings::Octets &CommSettings::octets(Address address) const {
    return const_cast<CommSettings *>(this)->octets(address);
}

std::span<const QLatin1StringView> CommSettings::elementNameViews() {
    static const std::vector<QLatin1StringView> views = [] {
        std::vector<QLatin1StringView> list;
        for (const Field &field : fields())
            list.emplace_back(field.name);
        return list;
    }();
    return views;
}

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
        for (const QLatin1StringView name : elementNameViews())
            list << name;
        return list;
    }();
    return names;
}

bool CommSettings::fromXml(const QByteArray &bytes, CommSettings *out, QString *error) {
    const std::span<const QLatin1StringView> names = elementNameViews();
    CommSettings settings;
    const auto take = [&settings](int index, QStringView text) {
        const Field &field = fields()[index];
        if (field.index)
            settings.*field.index = readIntegerText(text, 0);
        else if (field.flag)
            settings.*field.flag = text == QLatin1String("1");
        else
            *textOf(settings, field) = text.toString();
    };
    if (!XmlFile::readChildTexts(bytes, names.data(), int(names.size()), take, error))
        return false;
    *out = settings;
    return true;
}

bool CommSettings::read(const QString &path, CommSettings *out, QString *error, const LanguageTable &texts) {
    QByteArray bytes;
    bool absent = false;
    if (!XmlFile::readPresentNamed(path, &bytes, &absent, error, texts))
        return false;
    if (absent) {
        *out = defaults();
        return true;
    }
    QString reason;
    if (!fromXml(bytes, out, &reason))
        return failWith(error, XmlFile::namedError(path, reason, texts));
    return true;
}

QByteArray CommSettings::toXml() const {
    QByteArray bytes;
    (void)writeXml(&bytes);
    return bytes;
}

bool CommSettings::checkWritable(QString *error, const LanguageTable &texts) const {
    for (const Field &field : fields()) {
        const QString *text = textOf(*this, field);
        if (text && !XmlFile::checkWritable(*text, QLatin1String(field.name), error, texts))
            return false;
    }
    return true;
}

bool CommSettings::toCheckedXml(QByteArray *bytes, QString *error, const LanguageTable &texts) const {
    if (!checkWritable(error, texts))
        return false;
    QByteArray written;
    if (!writeXml(&written))
        return failWith(error, texts[TextId::WriteCommNotXml]);
    if (!XmlFile::checkFileSize(written, error, texts))
        return false;
    // The last check: the file must read back as the very values it was written from, as the
    // reader takes them: a text of blanks only is no text in XML and reads as empty.
    CommSettings again;
    if (!fromXml(written, &again, nullptr))
        return failWith(error, texts[TextId::WriteCommReadBack]);
    for (const Field &field : fields()) {
        const QString *text = textOf(*this, field);
        if (text ? *textOf(again, field) != asRead(*text)
                 : (field.index ? again.*field.index != this->*field.index
                                : again.*field.flag != this->*field.flag))
            return failWith(error, texts[TextId::WriteCommFieldReadBack].arg(QLatin1String(field.name),
                                                                             text ? *text : QString()));
    }
    *bytes = written;
    return true;
}

bool CommSettings::writeXml(QByteArray *bytes) const {
    QXmlStreamWriter writer(bytes);
    writer.writeStartElement(QStringLiteral("Par_Gen"));
    for (const Field &field : fields()) {
        QString text;
        if (field.index)
            text = QString::number(this->*field.index);
        else if (field.flag)
            text = this->*field.flag ? QStringLiteral("1") : QStringLiteral("0");
        else
            text = *textOf(*this, field);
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
