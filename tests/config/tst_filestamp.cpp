#include "config/ConfigLock.h"
#include "config/FileStamp.h"
#include "files/AtomicFile.h"
#include "settings/AppPaths.h"
#include "tests/support/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

using namespace std::chrono_literals;

// A window's save against the stamp of what it loaded, under the configuration's lock.
class TestFileStamp : public QObject {
    Q_OBJECT
private slots:
    void saveIfUnchanged_data();
    void saveIfUnchanged();
};

// A window's OK writes only over what it loaded, or when told to overwrite.
void TestFileStamp::saveIfUnchanged_data() {
    QTest::addColumn<QByteArray>("atLoad");    // empty: no file
    QTest::addColumn<QByteArray>("meanwhile"); // empty: untouched
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<GuardedSave>("expected");
    QTest::newRow("unchanged") << QByteArray("a") << QByteArray() << false << GuardedSave::Saved;
    QTest::newRow("no file, still none") << QByteArray() << QByteArray() << false << GuardedSave::Saved;
    QTest::newRow("changed, same size")
        << QByteArray("a") << QByteArray("b") << false << GuardedSave::Changed;
    QTest::newRow("written again, same bytes")
        << QByteArray("a") << QByteArray("a") << false << GuardedSave::Saved;
    QTest::newRow("created meanwhile") << QByteArray() << QByteArray("b") << false << GuardedSave::Changed;
    QTest::newRow("changed, overwrite") << QByteArray("a") << QByteArray("b") << true << GuardedSave::Saved;
}

void TestFileStamp::saveIfUnchanged() {
    QFETCH(QByteArray, atLoad);
    QFETCH(QByteArray, meanwhile);
    QFETCH(bool, overwrite);
    QFETCH(GuardedSave, expected);
    TestUtil::ProgramFolder folder;
    const QString dir = folder.configFolder();
    const QString path = AppPaths::join(dir, QStringLiteral("ParGen.xml"));
    if (!atLoad.isEmpty())
        TestUtil::writeFile(path, atLoad);
    const FileStamp loaded = FileStamp::of(path);
    if (!meanwhile.isEmpty())
        QVERIFY(writeFileAtomically(path, meanwhile, {}, nullptr));
    QString reason;
    QCOMPARE(::saveIfUnchanged(dir, path, loaded, overwrite, "window", {}, &reason), expected);
    const QByteArray now = expected == GuardedSave::Saved ? QByteArray("window") : meanwhile;
    QCOMPARE(TestUtil::readFile(path), now);

    // Another writer holding the configuration: nothing is written, and the holder is named.
    ConfigLock other(dir);
    QCOMPARE(other.lock(0ms, nullptr), ConfigLock::Result::Locked);
    if (QTest::currentDataTag() == QLatin1String("unchanged")) {
        QCOMPARE(::saveIfUnchanged(dir, path, FileStamp::of(path), false, "late", {}, &reason),
                 GuardedSave::Busy);
        QVERIFY2(reason.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(reason));
        QCOMPARE(TestUtil::readFile(path), now);
    }
}

QTEST_GUILESS_MAIN(TestFileStamp)
#include "tst_filestamp.moc"
