#include "files/AtomicFile.h"
#include "tests/support/TestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

// The atomic writer against what another program may have put in place of the file.
class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void plantedLinkIsReplaced_data();
    void plantedLinkIsReplaced();
};

namespace {

// The permission bits of the file itself, without the "user" view of them.
constexpr QFile::Permissions OwnerGroupOther = QFile::Permissions(0x7077);

} // namespace

// A link planted in place of a file is replaced by the file: its target is neither written nor
// created.
void TestAtomicFile::plantedLinkIsReplaced_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("ownerOnly");
    QTest::newRow("to a file") << true << false;
    QTest::newRow("to a file, owner-only") << true << true;
    QTest::newRow("dangling") << false << false;
}

void TestAtomicFile::plantedLinkIsReplaced() {
    TALVEN_SKIP_ON_WINDOWS("QFile::link makes a shortcut, not a link the file functions follow");
#ifndef Q_OS_UNIX
    QSKIP("links need POSIX");
#else
    QFETCH(bool, targetExists);
    QFETCH(bool, ownerOnly);
    TestUtil::ProgramFolder folder;
    const QString target = folder.file(QStringLiteral("elsewhere"));
    if (targetExists)
        TestUtil::writeFile(target, "victim");
    const QString path = folder.file(QStringLiteral("ParGen.xml"));
    QVERIFY(QFile::link(target, path));
    const TestUtil::FileMask open(0);
    QVERIFY(writeFileAtomically(path, "new", {.ownerOnly = ownerOnly}, nullptr));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(TestUtil::readFile(path), QByteArray("new"));
    QCOMPARE(QFile::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(TestUtil::readFile(target), QByteArray("victim"));
    QCOMPARE(QFile::permissions(path) & OwnerGroupOther,
             ownerOnly ? QFile::ReadOwner | QFile::WriteOwner
                       : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                             QFile::ReadOther | QFile::WriteOther);
#endif
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
