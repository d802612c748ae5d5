#include "settings/AppPaths.h"
#include "files/AtomicFileBatch.h"
#include "image/DeviceImageBatch.h"
#include "tests/support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The permission bits of the file itself, without the "user" view of them.
constexpr QFile::Permissions OwnerGroupOther = QFile::Permissions(0x7077);

QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray bytes(char fill, int size) {
    return QByteArray(size, fill);
}

} // namespace

class TestAtomicFileBatch : public QObject {
    Q_OBJECT
private slots:
    void writesEveryFile();
    void keepsPermissions();
    void faultLeavesOldFile_data();
    void faultLeavesOldFile();
    void largeBatchReplaces();
    void addAllOnThreads();
    void fullDiskLeavesNoHalfFile();
    void folderCannotBeWritten_data();
    void folderCannotBeWritten();
    void uncommittedBatchLeavesNothing();
    void deviceImagesAsSaved();
};

// New files, a replaced one (longer before: replaced whole, not overwritten in place) and a
// missing folder; owner-only as the meter keys need.
void TestAtomicFileBatch::writesEveryFile() {
    TestUtil::ProgramFolder folder;
    const QString replaced = folder.file(QStringLiteral("a/replaced.bin"));
    TestUtil::writeFile(replaced, bytes('o', 5000));
    const QList<QPair<QString, QByteArray>> files = {
        {replaced, bytes('n', 3072)},
        {folder.file(QStringLiteral("a/new.bin")), bytes('x', 10)},
        {folder.file(QStringLiteral("b/c/deep.bin")), QByteArray()},
        {folder.file(QStringLiteral("d/big.bin")), bytes('b', 1 << 20)},
    };
    AtomicFileBatch batch({.ownerOnly = true, .createParentDir = true});
    for (const auto &[path, data] : files) {
        QString error;
        QVERIFY2(batch.add(path, data, &error), qPrintable(error));
    }
    // Nothing is in place before the commit.
    QCOMPARE(TestUtil::readFile(replaced), bytes('o', 5000));
    QVERIFY(!QFile::exists(files.at(1).first));

    const QList<AtomicFileBatch::Result> results = batch.commit();
    QCOMPARE(results.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        const auto &[path, data] = files.at(i);
        QCOMPARE(results.at(i).path, path);
        QVERIFY2(results.at(i).ok, qPrintable(results.at(i).error));
        QCOMPARE(TestUtil::readFile(path), data);
#ifdef Q_OS_UNIX
        QCOMPARE(QFile::permissions(path) & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
#endif
    }
    QCOMPARE(filesIn(folder.file(QStringLiteral("a"))), (QStringList{"new.bin", "replaced.bin"}));
    // The batch is empty afterwards and can be used again.
    QVERIFY(batch.commit().isEmpty());
    QString error;
    QVERIFY(batch.add(files.at(1).first, "again", &error));
    QCOMPARE(batch.commit().size(), 1);
    QCOMPARE(TestUtil::readFile(files.at(1).first), QByteArray("again"));
}

// Without owner-only, a replaced file keeps its permissions and a new one gets the system's.
void TestAtomicFileBatch::keepsPermissions() {
#ifdef Q_OS_UNIX
    TestUtil::ProgramFolder folder;
    const QString kept = folder.file(QStringLiteral("kept.xml"));
    const QString fresh = folder.file(QStringLiteral("fresh.xml"));
    TestUtil::writeFile(kept, "old");
    const QFile::Permissions keptPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(kept, keptPermissions));
    const mode_t oldMask = ::umask(022);
    AtomicFileBatch batch;
    QString error;
    const bool added = batch.add(kept, "new", &error) && batch.add(fresh, "new", &error);
    ::umask(oldMask);
    QVERIFY2(added, qPrintable(error));
    for (const AtomicFileBatch::Result &r : batch.commit())
        QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(QFile::permissions(kept) & OwnerGroupOther, keptPermissions);
    QCOMPARE(QFile::permissions(fresh) & OwnerGroupOther, keptPermissions | QFile::ReadOther);
    QCOMPARE(TestUtil::readFile(kept), QByteArray("new"));
#else
    QSKIP("POSIX permissions");
#endif
}

void TestAtomicFileBatch::faultLeavesOldFile_data() {
    QTest::addColumn<AtomicFileBatch::Step>("step");
    QTest::addColumn<bool>("added"); // the fault shows in add(), else in commit()
    QTest::newRow("write") << AtomicFileBatch::Step::Write << false;
    QTest::newRow("read back") << AtomicFileBatch::Step::ReadBack << false;
    QTest::newRow("data to the disk") << AtomicFileBatch::Step::SyncData << true;
    QTest::newRow("rename") << AtomicFileBatch::Step::Rename << true;
}

// A file failing at any step keeps its old content and leaves no temporary file; the file before
// it and the file after it are written.
void TestAtomicFileBatch::faultLeavesOldFile() {
    QFETCH(AtomicFileBatch::Step, step);
    QFETCH(bool, added);
    TestUtil::ProgramFolder folder;
    const QStringList paths = {folder.file(QStringLiteral("1.bin")), folder.file(QStringLiteral("2.bin")),
                               folder.file(QStringLiteral("3.bin"))};
    for (const QString &path : paths)
        TestUtil::writeFile(path, "old");
    AtomicFileBatch batch;
    batch.failStepForTesting(step, paths.at(1));
    QString error;
    QVERIFY(batch.add(paths.at(0), "new", &error));
    QCOMPARE(batch.add(paths.at(1), "new", &error), added);
    QCOMPARE(error.isEmpty(), added);
    QVERIFY(batch.add(paths.at(2), "new", &error));
    const QList<AtomicFileBatch::Result> results = batch.commit();
    QCOMPARE(results.size(), added ? 3 : 2);
    if (added) {
        QVERIFY(!results.at(1).ok);
        QVERIFY(!results.at(1).error.isEmpty());
    }
    QVERIFY(results.first().ok && results.last().ok);
    QCOMPARE(TestUtil::readFile(paths.at(0)), QByteArray("new"));
    QCOMPARE(TestUtil::readFile(paths.at(1)), QByteArray("old"));
    QCOMPARE(TestUtil::readFile(paths.at(2)), QByteArray("new"));
    QCOMPARE(filesIn(folder.path()), (QStringList{"1.bin", "2.bin", "3.bin"}));
}

// Enough files to be renamed on several threads: each replaced whole, one failing rename keeps
// its old file, a path added twice ends with its last data, the results in the order added.
void TestAtomicFileBatch::largeBatchReplaces() {
    TestUtil::ProgramFolder folder;
    QStringList paths;
    for (int i = 0; i < 300; ++i) {
        paths.append(folder.file(QStringLiteral("c%1/bank.bin").arg(i)));
        TestUtil::writeFile(paths.last(), "old " + QByteArray::number(i));
    }
    AtomicFileBatch batch;
    batch.failStepForTesting(AtomicFileBatch::Step::Rename, paths.at(177));
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY(batch.add(paths.at(i), bytes(char('a' + i % 26), 100 + i), nullptr));
    // A path added twice: the data added last is what stays.
    QVERIFY(batch.add(paths.at(0), "first again", nullptr));
    QVERIFY(batch.add(paths.at(0), "last", nullptr));
    QList<AtomicFileBatch::Result> results = batch.commit();
    QCOMPARE(results.size(), paths.size() + 2);
    QVERIFY(results.takeLast().ok && results.takeLast().ok);
    QCOMPARE(TestUtil::readFile(paths.at(0)), QByteArray("last"));
    paths.removeFirst();
    results.removeFirst();
    for (int i = 0; i < paths.size(); ++i) {
        const int n = i + 1;
        QCOMPARE(results.at(i).path, paths.at(i));
        QCOMPARE(results.at(i).ok, n != 177);
        QCOMPARE(TestUtil::readFile(paths.at(i)),
                 n == 177 ? "old " + QByteArray::number(n) : bytes(char('a' + n % 26), 100 + n));
        QCOMPARE(filesIn(QFileInfo(paths.at(i)).absolutePath()), QStringList{"bank.bin"});
    }
}

// Many files added at once (on several threads): results in the order given, a file that fails
// keeps its old content and leaves nothing, a path given twice ends with the data given last.
void TestAtomicFileBatch::addAllOnThreads() {
    TestUtil::ProgramFolder folder;
    QList<AtomicFileBatch::Item> items;
    for (int i = 0; i < 200; ++i) {
        items.append({folder.file(QStringLiteral("c%1/bank.bin").arg(i)), bytes(char('a' + i % 26), 50 + i)});
        TestUtil::writeFile(items.last().path, "old " + QByteArray::number(i));
    }
    items.append({items.at(10).path, "last"});
    AtomicFileBatch batch;
    batch.failStepForTesting(AtomicFileBatch::Step::Write, items.at(50).path);
    batch.failStepForTesting(AtomicFileBatch::Step::ReadBack, items.at(120).path);
    const QList<AtomicFileBatch::Result> added = batch.addAll(items);
    QCOMPARE(added.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(added.at(i).path, items.at(i).path);
        QCOMPARE(added.at(i).ok, i != 50 && i != 120);
        QCOMPARE(added.at(i).error.isEmpty(), added.at(i).ok);
    }
    const QList<AtomicFileBatch::Result> written = batch.commit();
    QCOMPARE(written.size(), items.size() - 2);
    for (const AtomicFileBatch::Result &r : written)
        QVERIFY2(r.ok, qPrintable(r.error));
    for (int i = 0; i < 200; ++i) {
        const QByteArray expected = i == 10               ? QByteArray("last")
                                    : i == 50 || i == 120 ? "old " + QByteArray::number(i)
                                                          : bytes(char('a' + i % 26), 50 + i);
        QCOMPARE(TestUtil::readFile(items.at(i).path), expected);
        QCOMPARE(filesIn(QFileInfo(items.at(i).path).absolutePath()), QStringList{"bank.bin"});
    }
}

// A file size limit makes the write stop half-way, as a full disk would.
void TestAtomicFileBatch::fullDiskLeavesNoHalfFile() {
#ifdef Q_OS_UNIX
    TestUtil::ProgramFolder folder;
    const QString big = folder.file(QStringLiteral("big.bin"));
    const QString small = folder.file(QStringLiteral("small.bin"));
    TestUtil::writeFile(big, "old");
    AtomicFileBatch batch;
    QString error;
    bool bigAdded = false;
    bool smallAdded = false;
    {
        const TestUtil::FileSizeLimit limit(1000);
        QVERIFY(limit.isSet());
        bigAdded = batch.add(big, bytes('b', 3072), &error);
        smallAdded = batch.add(small, bytes('s', 500), nullptr);
    }
    QVERIFY(!bigAdded);
    // The system's reason, not "Unknown error".
    QVERIFY2(error.contains(QLatin1String("File too large")), qPrintable(error));
    QVERIFY(smallAdded);
    const QList<AtomicFileBatch::Result> results = batch.commit();
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().ok);
    QCOMPARE(TestUtil::readFile(big), QByteArray("old"));
    QCOMPARE(TestUtil::readFile(small), bytes('s', 500));
    QCOMPARE(filesIn(folder.path()), (QStringList{"big.bin", "small.bin"}));
#else
    QSKIP("needs a file size limit");
#endif
}

void TestAtomicFileBatch::folderCannotBeWritten_data() {
    QTest::addColumn<QString>("blocked"); // what the path of the failing file is made of
    QTest::newRow("folder is a file") << QStringLiteral("file");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

// The failing file is reported when it is added; the others are written all the same.
void TestAtomicFileBatch::folderCannotBeWritten() {
    QFETCH(QString, blocked);
    TestUtil::ProgramFolder folder;
    const QString good = folder.file(QStringLiteral("good/bank.bin"));
    QString bad;
    if (blocked == QLatin1String("file")) {
        TestUtil::writeFile(folder.file(QStringLiteral("bad")), "a file");
        bad = folder.file(QStringLiteral("bad/bank.bin"));
    } else {
#ifdef Q_OS_UNIX
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
#endif
        TALVEN_SKIP_ON_WINDOWS("a read-only folder does not stop writes");
        TestUtil::writeFile(folder.file(QStringLiteral("bad/bank.bin")), "old");
        QVERIFY(
            QFile::setPermissions(folder.file(QStringLiteral("bad")), QFile::ReadOwner | QFile::ExeOwner));
        bad = folder.file(QStringLiteral("bad/bank.bin"));
    }
    AtomicFileBatch batch({.createParentDir = true});
    QString error;
    QVERIFY(!batch.add(bad, "new", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(batch.add(good, "new", &error));
    const QList<AtomicFileBatch::Result> results = batch.commit();
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().ok);
    QCOMPARE(TestUtil::readFile(good), QByteArray("new"));
    if (blocked == QLatin1String("read-only")) {
        QFile::setPermissions(folder.file(QStringLiteral("bad")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(filesIn(folder.file(QStringLiteral("bad"))), QStringList{"bank.bin"});
        QCOMPARE(TestUtil::readFile(bad), QByteArray("old"));
    }
}

// A batch given up before the commit leaves every file as it was and no temporary file.
void TestAtomicFileBatch::uncommittedBatchLeavesNothing() {
    TestUtil::ProgramFolder folder;
    const QString kept = folder.file(QStringLiteral("kept.bin"));
    TestUtil::writeFile(kept, "old");
    {
        AtomicFileBatch batch;
        QVERIFY(batch.add(kept, "new", nullptr));
        QVERIFY(batch.add(folder.file(QStringLiteral("other.bin")), "new", nullptr));
        QCOMPARE(filesIn(folder.path()).size(), 3);
    }
    QCOMPARE(filesIn(folder.path()), QStringList{"kept.bin"});
    QCOMPARE(TestUtil::readFile(kept), QByteArray("old"));
}

// Each configuration's bank.bin as saveDeviceImage() writes it: the bin folder created where
// missing, the bytes, owner-only; a fault in one configuration keeps its old image.
void TestAtomicFileBatch::deviceImagesAsSaved() {
    TestUtil::ProgramFolder folder;
    QList<AppPaths> configurations;
    for (const QString &name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        AppPaths paths;
        paths.projectDir = folder.file(name);
        configurations.append(paths);
    }
    TestUtil::writeFile(configurations.at(1).bankBinFile(), TestUtil::validBankBin(1));
    TestUtil::writeFile(configurations.at(2).bankBinFile(), TestUtil::validBankBin(1));
    DeviceImageBatch batch;
    batch.failStepForTesting(AtomicFileBatch::Step::Rename, configurations.at(2).bankBinFile());
    for (const AppPaths &paths : configurations) {
        QString error;
        QVERIFY2(batch.add(paths, TestUtil::validBankBin(7), &error), qPrintable(error));
    }
    const QList<AtomicFileBatch::Result> results = batch.commit();
    QCOMPARE(results.size(), 3);
    QVERIFY(results.at(0).ok && results.at(1).ok && !results.at(2).ok);
    for (const AppPaths &paths : configurations.first(2)) {
        QCOMPARE(TestUtil::readFile(paths.bankBinFile()), TestUtil::validBankBin(7));
#ifdef Q_OS_UNIX
        QCOMPARE(QFile::permissions(paths.bankBinFile()) & OwnerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner);
#endif
    }
    QCOMPARE(TestUtil::readFile(configurations.at(2).bankBinFile()), TestUtil::validBankBin(1));
    QCOMPARE(filesIn(configurations.at(2).projectDir + QStringLiteral("/bin")), QStringList{"bank.bin"});
}

QTEST_GUILESS_MAIN(TestAtomicFileBatch)
#include "tst_atomicfilebatch.moc"
