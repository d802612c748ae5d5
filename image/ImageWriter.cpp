#include "image/ImageWriter.h"

#include "image/ImageLayout.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

template <std::size_t N> void appendBytes(ImageBuffer &buffer, const std::array<quint8, N> &bytes) {
    std::memcpy(buffer.claim(N), bytes.data(), N);
}

template <std::size_t N> void appendWords(ImageBuffer &buffer, const std::array<quint32, N> &words) {
    quint8 *at = buffer.claim(4 * N);
    for (const quint32 w : words) {
        at[0] = quint8(w);
        at[1] = quint8(w >> 8);
        at[2] = quint8(w >> 16);
        at[3] = quint8(w >> 24);
        at += 4;
    }
}

} // namespace

void writeAccessEntries(const DeviceImage &image, ImageBuffer &buffer) {
    buffer.reset();
    for (const MeterAccessEntry &entry : image.Access) {
        buffer.append16(entry.ManufacturerID);
        buffer.append32(entry.Address);
        buffer.append8(entry.Version);
        buffer.append8(entry.DeviceType);
        appendBytes(buffer, entry.Key);
        buffer.append8(entry.KeyEnable);
        appendBytes(buffer, entry.Spare);
    }
}

void writeParameters(const DeviceImage &image, ImageBuffer &buffer) {
    const quint32 start = buffer.position();
    buffer.append32(image.Reserved_01);
    buffer.append32(image.Reserved_02);
    buffer.append32(image.Reserved_03);
    appendWords(buffer, image.Reserved_04);
    appendBytes(buffer, image.Eth_IP);
    appendBytes(buffer, image.Eth_SM);
    appendBytes(buffer, image.Eth_GAT);
    buffer.append16(image.Reserved_05);
    buffer.append16(image.Eth_Port);
    buffer.append16(image.Eth_Port_2);
    buffer.append8(image.Reserved_06);
    buffer.append8(image.Reserved_07);
    buffer.append32(image.Reserved_08);
    appendWords(buffer, image.Reserved_09);
    appendBytes(buffer, image.Eth_IP_Comp);
    buffer.append16(image.Reserved_10);
    appendBytes(buffer, image.Reserved_11);
    buffer.append32(image.Reserved_12);
    appendBytes(buffer, image.Reserved_13);
    buffer.append32(image.Reserved_14);
    appendBytes(buffer, image.Reserved_15);
    appendWords(buffer, image.Reserved_16);
    appendBytes(buffer, image.Reserved_17);
    appendWords(buffer, image.Reserved_18);
    appendBytes(buffer, image.Reserved_19);
    appendWords(buffer, image.Reserved_20);
    appendBytes(buffer, image.Reserved_21);
    buffer.append8(image.Access_Count);
    appendBytes(buffer, image.Reserved_22);
    buffer.append8(image.wMBus_Mode_Code);
    buffer.append8(image.Reserved_23);
    buffer.append8(image.wMBus_Options);
    appendBytes(buffer, image.Reserved_24);
    buffer.append8(image.radioChannel);
    buffer.append8(image.Reserved_25);
    appendBytes(buffer, image.Reserved_26);
    appendBytes(buffer, image.Reserved_27);
    buffer.append8(image.filterEnabled);
    appendBytes(buffer, image.Reserved_28);
    buffer.append32(image.Reserved_29);
    std::memset(buffer.claim(33 * 4), 0, 33 * 4);
    appendBytes(buffer, image.Reserved_30);
    appendBytes(buffer, image.Reserved_31);
    appendWords(buffer, image.Reserved_32);
    Q_ASSERT(buffer.position() - start == ImageLayout::ParamSize);
    buffer.append32(imageChecksum(buffer.data() + start));
}

quint32 imageChecksum(const quint8 *parameterBlock) {
    quint32 sum = 0;
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each step gives the sums of two groups of eight.
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= ImageLayout::ParamSize; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(parameterBlock + i));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, _mm_setzero_si128()));
    }
    sum = quint32(_mm_cvtsi128_si32(sums)) + quint32(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
#endif
    for (; i < ImageLayout::ParamSize; ++i)
        sum += parameterBlock[i];
    return sum;
}
