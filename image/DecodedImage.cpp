#include "image/DecodedImage.h"

#include "comm/CommSettings.h"
#include "comm/RadioModes.h"
#include "image/ImageLayout.h"
#include "image/ImageWriter.h"

#include <algorithm>

namespace L = ImageLayout;

namespace {

// The bytes of an image built from nothing: the fixed value of every reserved byte.
const ImageBuffer &referenceImage() {
    static const ImageBuffer buffer = [] {
        DeviceImage image;
        resetImage(image);
        clearAccessEntries(image);
        storeFixedValues(image);
        ImageBuffer b;
        writeAccessEntries(image, b);
        writeParameters(image, b);
        return b;
    }();
    return buffer;
}

// Offsets of the parameter block that carry configuration rather than fixed values.
bool isSettingByte(int offset) {
    const auto within = [offset](int start, int size) { return offset >= start && offset < start + size; };
    return within(L::EthIP, 12) || within(L::EthPort, 4) || within(L::EthIPComp, 4) ||
           offset == L::AccessCount || offset == L::ModeCode || offset == L::RadioChannel ||
           offset == L::EnFilter;
}

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_data(reinterpret_cast<const quint8 *>(bytes.constData())) {}
    quint8 u8(int offset) const { return m_data[offset]; }
    quint16 u16(int offset) const { return quint16(u8(offset) | (u8(offset + 1) << 8)); }
    quint32 u32(int offset) const { return quint32(u16(offset)) | (quint32(u16(offset + 2)) << 16); }
    std::array<quint8, 4> octets(int offset) const {
        return {u8(offset), u8(offset + 1), u8(offset + 2), u8(offset + 3)};
    }
    const quint8 *at(int offset) const { return m_data + offset; }

private:
    const quint8 *m_data;
};

} // namespace

DecodedImage DecodedImage::decode(const QByteArray &bytes) {
    DecodedImage d;
    d.size = bytes.size();
    d.sizeOk = d.size == L::Size;
    if (!d.sizeOk)
        return d;
    const Reader r(bytes);

    d.ip = r.octets(L::EthIP);
    d.mask = r.octets(L::EthSM);
    d.gateway = r.octets(L::EthGAT);
    d.gatewayUsed = r.u32(L::EthGAT) != 0xFFFFFFFFu;
    d.port = r.u16(L::EthPort);
    d.port2 = r.u16(L::EthPort2);
    d.ipCompanion = r.octets(L::EthIPComp);
    d.modeCode = r.u8(L::ModeCode);
    d.modeName = radioModeName(d.modeCode);
    d.radioChannel = r.u8(L::RadioChannel);
    d.radioChannelName = CommSettings::channelNames().value(d.radioChannel);
    d.filter = r.u8(L::EnFilter);
    d.options = r.u8(L::Options);
    d.rssi = d.options & 0x80;
    d.lqi = d.options & 0x20;
    d.length = d.options & 0x01;
    d.accessCount = r.u8(L::AccessCount);

    for (int i = 0; i < MeterAccessEntries; ++i) {
        const int base = i * L::EntrySize;
        if (i >= d.accessCount) {
            const quint8 *entry = r.at(base);
            if (std::any_of(entry, entry + L::EntrySize, [](quint8 b) { return b != 0; }))
                d.strayEntries.append(i);
            continue;
        }
        DecodedMeter m;
        m.entry = i;
        m.manufacturerId = r.u16(base + L::EntryManufacturerID);
        m.address = r.u32(base + L::EntryAddress);
        m.version = r.u8(base + L::EntryVersion);
        m.deviceType = r.u8(base + L::EntryDeviceType);
        m.keyEnable = r.u8(base + L::EntryKeyEnable);
        std::copy_n(r.at(base + L::EntryKey), m.key.size(), m.key.begin());
        d.meters.append(m);
    }

    d.storedChecksum = r.u32(L::ChecksumOffset);
    d.computedChecksum = imageChecksum(r.at(L::ParamOffset));

    const ImageBuffer &reference = referenceImage();
    for (int i = 0; i < MeterAccessEntries; ++i) {
        for (int offset = i * L::EntrySize + L::EntrySpare; offset < (i + 1) * L::EntrySize; ++offset) {
            if (r.u8(offset) != 0)
                d.reservedDifferences.append({offset, r.u8(offset), 0});
        }
    }
    for (int offset = L::ParamOffset; offset < L::ChecksumOffset; ++offset) {
        const quint8 actual = r.u8(offset);
        quint8 expected = reference.data()[offset];
        if (offset == L::Options)
            expected = quint8((actual & 0xA1) | 0x1E); // only the three option bits are free
        else if (isSettingByte(offset))
            continue;
        if (actual != expected)
            d.reservedDifferences.append({offset, actual, expected});
    }
    return d;
}
