#include "files/AtomicFile.h"
#include "files/PrivateFolder.h"
#include "tests/support/TestUtil.h"

#include <QFile>
#include <QtTest>

// The folders that hold meter keys are made for their owner only, whichever writer makes them.
class TestPrivateFolder : public QObject {
    Q_OBJECT
private slots:
    void newFoldersAreOwnerOnly();
};

namespace {

// The permission bits of the file itself, without the "user" view of them.
constexpr QFile::Permissions OwnerGroupOther = QFile::Permissions(0x7077);

} // namespace

// Under a file mask that allows everything, the folders the program makes are still its owner's.
void TestPrivateFolder::newFoldersAreOwnerOnly() {
#ifndef Q_OS_UNIX
    QSKIP("permissions need POSIX");
#else
    TestUtil::ProgramFolder folder;
    const TestUtil::FileMask open(0);
    const QString deep = folder.file(QStringLiteral("data/PROJECTS/Plant/bin"));
    QVERIFY(PrivateFolder::makePath(deep));
    for (const QString &made :
         {QStringLiteral("data"), QStringLiteral("data/PROJECTS"), QStringLiteral("data/PROJECTS/Plant"),
          QStringLiteral("data/PROJECTS/Plant/bin")})
        QCOMPARE(QFile::permissions(folder.file(made)) & OwnerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(PrivateFolder::makePath(deep)); // already there
    // A writer creating a missing parent folder makes it owner-only too.
    QVERIFY(writeFileAtomically(folder.file(QStringLiteral("data/PROJECTS/Other/bin/bank.bin")), "x",
                                {.ownerOnly = true, .createParentDir = true}, nullptr));
    QCOMPARE(QFile::permissions(folder.file(QStringLiteral("data/PROJECTS/Other"))) & OwnerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
