// The yardstick of `talvencfg-cli image build` as a whole: the minimal safe Qt program that reads the
// configuration's two files and saves an image of 3,072 bytes beside them with QSaveFile, waited
// for on the disk and renamed into place. What the command costs beyond it is its own work: the
// lock, the checks, the build.
// Usage: bench_save_image PARGEN ACCESS OUTPUT
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    qsizetype total = 0;
    for (int i = 1; i < 3; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        total += file.readAll().size();
    }
    QSaveFile image(QFile::decodeName(argv[3]));
    if (total == 0 || !image.open(QIODevice::WriteOnly))
        return 1;
    const QByteArray bytes(3072, char(total & 0x7f));
    // commit() waits for the data on the disk (fdatasync) before it puts the file in place.
    if (image.write(bytes) != bytes.size())
        return 1;
    return image.commit() ? 0 : 1;
}
