// The yardstick of `talvencfg-cli image build`: a minimal Qt program that starts as the command
// does and only reads the same two files into memory.
// Usage: bench_read_files FILE...
#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    qsizetype total = 0;
    for (int i = 1; i < argc; ++i) {
        QFile file(QFile::decodeName(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        total += file.readAll().size();
    }
    return total > 0 ? 0 : 1;
}
