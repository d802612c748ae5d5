// Every reader of a file from outside refuses, without blocking, what is not a regular file and
// what is larger than its limit: a FIFO, a device and an oversize file in place of each.
#include "comm/CommSettings.h"
#include "files/BoundedFile.h"
#include "i18n/LanguageFile.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"
#include "settings/ProgramSettings.h"
#include "xml/XmlFile.h"
#include "meters/AccessCsv.h"
#include "meters/AccessList.h"
#include "meters/TelegramCheck.h"
#include "tests/support/TestUtil.h"
#include "update/protocol/DeviceStore.h"
#include "update/protocol/UpdateProtocol.h"
#include "update/protocol/UpdaterJob.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestBoundedReaders : public QObject {
    Q_OBJECT
private slots:
    void coreReaders_data();
    void coreReaders();
    void commandLineReaders_data();
    void commandLineReaders();
    void standardInputIsBounded_data();
    void standardInputIsBounded();
    void sizeLessFileAtTheLimit_data();
    void sizeLessFileAtTheLimit();
};

namespace {

enum class Kind { Fifo, Device, Oversize };

// Puts the thing of `kind` at `path`: a FIFO, a link to /dev/zero, or a sparse file one byte
// over `limit` (nothing is written into it, so it costs no disk).
[[maybe_unused]] void plant(Kind kind, const QString &path, qint64 limit) {
#ifdef Q_OS_UNIX
    switch (kind) {
    case Kind::Fifo:
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        break;
    case Kind::Device:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::Oversize: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(limit + 1));
        break;
    }
    }
#else
    Q_UNUSED(kind) Q_UNUSED(path) Q_UNUSED(limit)
#endif
}

const char *kindName(Kind kind) {
    return kind == Kind::Fifo ? "FIFO" : kind == Kind::Device ? "device" : "oversize file";
}

// A reader of the file at the path: false with its message.
using Reader = std::function<bool(const QString &path, QString *error)>;

struct CoreReader {
    const char *name;
    const char *fileName; // where it is planted in a fresh folder
    qint64 limit;
    const char *notRegular; // what the message says for a FIFO or a device
    const char *tooLarge;   // and for an oversize file
    Reader read;
};

QList<CoreReader> coreReaderList() {
    const qint64 xml = XmlFile::MaxFileSize;
    return {
        {"ParGen.xml", "ParGen.xml", xml, "not a regular file", "larger than 1024 KiB",
         [](const QString &path, QString *error) {
             CommSettings settings;
             return CommSettings::read(path, &settings, error);
         }},
        {"wMBus_Access.xml", "wMBus_Access.xml", xml, "not a regular file", "larger than 1024 KiB",
         [](const QString &path, QString *error) {
             QList<AccessRow> rows;
             return readAccessList(path, &rows, error);
         }},
        // The settings file gives the defaults for any file it cannot read.
        {"Oxlen.xml", "Oxlen.xml", xml, "defaults", "defaults",
         [](const QString &path, QString *error) {
             *error = QStringLiteral("defaults");
             return !(ProgramSettings::read(path) == ProgramSettings());
         }},
        {"language file", "Deutsch.lng", LanguageFile::MaxFileSize, "not a regular file", "larger than 1 MiB",
         [](const QString &path, QString *error) {
             LanguageTable table;
             table.loadDefaults();
             return LanguageFile::read(table, path, error);
         }},
        {"firmware", "firmware.sim", qint64(UpdateProtocol::MaxFirmwareSize), "not a file of at most 4194304 bytes",
         "not a file of at most 4194304 bytes",
         [](const QString &path, QString *error) {
             UpdaterJob job;
             job.firmwarePath = path;
             job.bankBinPath = path;
             return job.readFiles(error);
         }},
        // The simulator's start reads the firmware it stores from its folder.
        {"simulator's firmware", "store/simTalven.sim", qint64(UpdateProtocol::MaxFirmwareSize),
         "not a regular file", "not a regular file", [](const QString &path, QString *error) {
             DeviceStore store(QFileInfo(path).absolutePath());
             return store.load(error);
         }},
    };
}

} // namespace

void TestBoundedReaders::coreReaders_data() {
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("kind");
    const QList<CoreReader> readers = coreReaderList();
    for (int r = 0; r < readers.size(); ++r) {
        for (const Kind kind : {Kind::Fifo, Kind::Device, Kind::Oversize})
            QTest::addRow("%s, %s", readers[r].name, kindName(kind)) << r << int(kind);
    }
}

void TestBoundedReaders::coreReaders() {
#ifdef Q_OS_UNIX
    QFETCH(int, reader);
    QFETCH(int, kind);
    const CoreReader r = coreReaderList().at(reader);
    TestUtil::ProgramFolder folder;
    const QString path = folder.file(QLatin1String(r.fileName));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    plant(Kind(kind), path, r.limit);
    if (QTest::currentTestFailed())
        return;
    auto reading = std::async(std::launch::async, [&] {
        QString error;
        const bool read = r.read(path, &error);
        return std::pair{read, error};
    });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A reader blocked in open() waits for a writer: give it one, so that the test can end.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        reading.wait();
        QFAIL("the reader blocked");
    }
    const auto [read, error] = reading.get();
    QVERIFY(!read);
    const char *expected = Kind(kind) == Kind::Oversize ? r.tooLarge : r.notRegular;
    QVERIFY2(error.contains(QLatin1String(expected)), qPrintable(error));
#else
    QSKIP("FIFOs and devices are Unix files");
#endif
}

void TestBoundedReaders::commandLineReaders_data() {
    QTest::addColumn<QString>("planted"); // the name planted in the configuration folder
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QStringList>("arguments"); // CONFIG and FILE stand for the folder and the file
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString notRegular = QStringLiteral("not a regular file");
    const struct {
        const char *name;
        QString planted;
        qint64 limit;
        QStringList arguments;
        QString notRegular;
        QString tooLarge;
    } commands[] = {
        {"meters import", "meters.csv", AccessCsv::MaxFileSize,
         {"meters", "import", "CONFIG", "FILE", "--replace"}, notRegular, "larger than 1 MiB"},
        {"lang check", "Deutsch.lng", LanguageFile::MaxFileSize, {"lang", "check", "FILE"}, notRegular,
         "larger than 1 MiB"},
        {"lang show", "Deutsch.lng", LanguageFile::MaxFileSize, {"lang", "show", "FILE"}, notRegular,
         "larger than 1 MiB"},
        {"check --telegrams", "telegrams.txt", MaxTelegramInput, {"check", "CONFIG", "--telegrams", "FILE"},
         notRegular, "larger than 1 MiB"},
        {"image show", "bank.bin", 64 * 1024, {"image", "show", "FILE"}, "not a file of at most 65536 bytes",
         "not a file of at most 65536 bytes"},
        {"check of ParGen.xml", "ParGen.xml", XmlFile::MaxFileSize, {"check", "CONFIG"}, notRegular,
         "larger than 1024 KiB"},
    };
    for (const auto &c : commands) {
        for (const Kind kind : {Kind::Fifo, Kind::Device, Kind::Oversize})
            QTest::addRow("%s, %s", c.name, kindName(kind)) << c.planted << c.limit << c.arguments << int(kind)
                                                            << (kind == Kind::Oversize ? c.tooLarge : c.notRegular);
    }
}

// The tool ends with a message naming the file instead of hanging or reading without end.
void TestBoundedReaders::commandLineReaders() {
#ifdef Q_OS_UNIX
    QFETCH(QString, planted);
    QFETCH(qint64, limit);
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, message);
    TestUtil::CurrentConfiguration current;
    const AppPaths &paths = current.ctx.paths;
    // A readable, empty access list for the commands that read it first.
    QString error;
    QVERIFY2(saveAccessList(paths.accessFile(), {}, &error), qPrintable(error));
    const QString file = AppPaths::join(paths.projectDir, planted);
    plant(Kind(kind), file, limit);
    if (QTest::currentTestFailed())
        return;
    arguments.replaceInStrings(QStringLiteral("CONFIG"), paths.projectDir);
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    const TestUtil::RunResult r = TestUtil::runCliWithin(20000, arguments);
    QVERIFY2(r.exitCode != -1, "the command blocked");
    QVERIFY2(r.exitCode != 0, r.out.constData());
    const QString printed = QString::fromUtf8(r.out + r.err);
    QVERIFY2(printed.contains(message), qPrintable(printed));
    QVERIFY2(printed.contains(planted), qPrintable(printed));
#else
    QSKIP("FIFOs and devices are Unix files");
#endif
}

void TestBoundedReaders::standardInputIsBounded_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("over 1 MiB in all") << QByteArray("# capture\n").repeated(110000)
                                       << "standard input: larger than 1 MiB";
    QTest::newRow("one line of 5000 characters")
        << QByteArray("# capture\n") + QByteArray(5000, 'A') + "\n"
        << "line 2: not a telegram: longer than 4096 characters";
}

void TestBoundedReaders::standardInputIsBounded() {
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    const TestUtil::RunResult r = TestUtil::runCliWithin(20000, {"telegram", "show", "-"}, input);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
}

void TestBoundedReaders::sizeLessFileAtTheLimit_data() {
    QTest::addColumn<QString>("source"); // "proc": a file that says it has no size; "pipe": a stream
    QTest::addColumn<int>("over");       // the content's bytes beyond the limit
    QTest::addColumn<bool>("read");
    QTest::newRow("proc file at the limit") << "proc" << 0 << true;
    QTest::newRow("proc file one byte over") << "proc" << 1 << false;
    QTest::newRow("pipe at the limit") << "pipe" << 0 << true;
    QTest::newRow("pipe one byte over") << "pipe" << 1 << false;
}

// What cannot say its size beforehand is read up to one byte over the limit: exactly the limit is
// taken whole, one byte more is refused as too large, never cut to the limit.
void TestBoundedReaders::sizeLessFileAtTheLimit() {
#ifdef Q_OS_UNIX
    QFETCH(QString, source);
    QFETCH(int, over);
    QFETCH(bool, read);
    QByteArray bytes;
    QString error;
    BoundedFile::Failure failure{};
    QByteArray content;
    bool ok = false;
    if (source == QLatin1String("proc")) {
        // The test's own command line: a regular file of the proc file system, of size 0 to stat.
        const QString path = QStringLiteral("/proc/self/cmdline");
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_size != 0)
            QSKIP("no proc file system here");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        content = file.readAll();
        QVERIFY(content.size() > 1);
        ok = BoundedFile::readFile(path, content.size() - over, &bytes, &error, &failure);
    } else {
        content = QByteArray(1000, 'p');
        int ends[2];
        QVERIFY(::pipe(ends) == 0);
        const auto closeRead = qScopeGuard([&ends] { ::close(ends[0]); });
        const bool written = ::write(ends[1], content.constData(), size_t(content.size())) == content.size();
        ::close(ends[1]);
        QVERIFY(written);
        ok = BoundedFile::readStream(ends[0], content.size() - over, &bytes, &error);
    }
    QCOMPARE(ok, read);
    if (read) {
        QCOMPARE(bytes, content);
    } else {
        if (source == QLatin1String("proc"))
            QCOMPARE(failure, BoundedFile::Failure::TooLarge);
        QCOMPARE(error, QStringLiteral("larger than %1").arg(BoundedFile::sizeText(content.size() - over)));
    }
#else
    QSKIP("proc files and pipes of this kind are Unix ones");
#endif
}

QTEST_GUILESS_MAIN(TestBoundedReaders)
#include "tst_boundedreaders.moc"
