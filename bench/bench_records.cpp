// Prints the cost of reading a mode-5 telegram of 32 data records (its key checked, the payload
// decrypted, the records decoded and the main readings picked) against the cost of its AES-CBC
// decryption alone, the floor of any such reading. It asserts nothing.
// Usage: bench_records [ITERATIONS]
#include "wmbus/MainReadings.h"
#include "wmbus/Payload.h"
#include "wmbus/RecordDecoder.h"
#include "wmbus/Telegram.h"
#include "wmbus/TelegramReading.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// 32 records: BCD and integer volumes and energies in storages and tariffs, dates, flows,
// temperatures, error flags.
QByteArray recordBytes() {
    QByteArray p("\x2F\x2F", 2);
    const auto add = [&](const char *hex) { p += QByteArray::fromHex(hex); };
    add("0C1378563412");                              // volume
    add("046D2C301039");                              // date and time
    add("02FD170000");                                // error flags
    for (int storage = 1; storage <= 12; ++storage) { // monthly volumes: DIF bit 6 and the DIFE's bits
        p += char(0x8C | (storage & 1) << 6);
        p += char(storage >> 1);
        add("1378563412");
    }
    for (int i = 0; i < 8; ++i)
        add("84100639300000"); // energy, tariff 1
    add("426CB929");             // date, storage 1
    add("043B39000000");         // volume flow
    add("02592A17");             // flow temperature
    add("025D2912");             // return temperature
    add("02613CFF");             // temperature difference
    add("042B10000000");         // power
    add("0C7828170500");         // fabrication number
    add("02FD1B0100");           // digital input
    add("02FD0B2011");           // parameter set identification
    while (p.size() % 16)
        p.append('\x2F');
    return p;
}

QByteArray xorBlock(QByteArrayView a, const AesBlock &b) {
    QByteArray out(16, 0);
    for (int i = 0; i < 16; ++i)
        out[i] = char(quint8(a[i]) ^ b[i]);
    return out;
}

// AES-CBC encryption from the block cipher that CTR exposes: E(X) is the key stream of counter X.
QByteArray cbcEncrypt(const AesKey &key, const AesIv &iv, const QByteArray &plain) {
    QByteArray out;
    AesBlock previous = iv;
    for (qsizetype i = 0; i < plain.size(); i += 16) {
        const QByteArray x = xorBlock(QByteArrayView(plain).sliced(i, 16), previous);
        AesIv counter{};
        std::copy(x.begin(), x.end(), counter.begin());
        const auto stream = aes128Ctr(key, counter, QByteArray(16, 0));
        if (!stream)
            return {};
        std::copy(stream->begin(), stream->end(), previous.begin());
        out += *stream;
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int iterations = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    AesKey key{};
    for (int i = 0; i < 16; ++i)
        key[i] = quint8(0x31 + 7 * i);
    const QByteArray plain = recordBytes();
    const int blocks = int(plain.size() / 16);
    QByteArray frame = QByteArray::fromHex("00449315785634123303"
                                           "7A2A00") +
                       char(blocks << 4) + '\x05';
    frame += QByteArray(plain.size(), 0);
    frame[0] = char(frame.size() - 1);
    Telegram t;
    QString error;
    if (!decodeTelegram(frame, &t, &error)) {
        out << "cannot build the telegram: " << error << Qt::endl;
        return 1;
    }
    frame.replace(t.encryptedOffset, plain.size(), cbcEncrypt(key, t.iv, plain));
    if (!decodeTelegram(frame, &t, &error)) {
        out << "cannot build the telegram: " << error << Qt::endl;
        return 1;
    }
    QByteArray payload;
    QList<DataRecord> records;
    if (!decryptedPayload(t, key, &payload, &error) || !decodeRecords(payload, &records, &error)) {
        out << "cannot read the telegram: " << error << Qt::endl;
        return 1;
    }
    const QByteArrayView encrypted = QByteArrayView(t.frame).sliced(t.encryptedOffset, t.encryptedLength);
    out << "telegram: " << frame.size() << " bytes, " << blocks << " AES blocks, " << records.size()
        << " records" << Qt::endl;

    const auto time = [&](auto &&step) {
        QElapsedTimer timer;
        qint64 best = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 5; ++round) { // the best of five rounds
            timer.start();
            for (int i = 0; i < iterations; ++i)
                step();
            best = std::min(best, timer.nsecsElapsed());
        }
        return double(best) / iterations;
    };
    qsizetype sink = 0;
    const double aesOnly = time([&] { sink += aes128CbcDecrypt(key, t.iv, encrypted)->size(); });
    const double reading = time([&] {
        QByteArray p;
        QList<DataRecord> r;
        if (decryptedPayload(t, key, &p, nullptr) && decodeRecords(p, &r, nullptr))
            sink += mainReadings(r).indexes().size();
    });
    const double recordsOnly = time([&] {
        QList<DataRecord> r;
        if (decodeRecords(payload, &r, nullptr))
            sink += r.size();
    });
    // As the command line and the windows read a telegram: the verdict and the records from one
    // decryption (readTelegram()).
    const double whole = time([&] {
        Telegram again;
        if (decodeTelegram(frame, &again, nullptr)) {
            const TelegramReading reading = readTelegram(again, key);
            if (reading.verdict == KeyVerdict::Correct)
                sink += reading.main.indexes().size();
        }
    });
    out << QString::asprintf("AES-CBC decryption alone:                       %8.0f ns\n", aesOnly);
    out << QString::asprintf("records decoded (payload in the clear):         %8.0f ns\n", recordsOnly);
    out << QString::asprintf(
        "key checked + decrypted + records + main:       %8.0f ns  (%.2fx the decryption)\n", reading,
        reading / aesOnly);
    out << QString::asprintf(
        "from bytes: frame, then readTelegram():         %8.0f ns  (%.2fx the decryption)\n", whole,
        whole / aesOnly);
    out << "(" << iterations << " iterations, best of 5; checksum " << sink % 10 << ")" << Qt::endl;
    return 0;
}
