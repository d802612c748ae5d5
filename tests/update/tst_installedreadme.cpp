#include "settings/AppPaths.h"
#include "update/InstalledReadme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where an installed copy finds its README, which the ping's refusal names.
class TestInstalledReadme : public QObject {
    Q_OBJECT
private slots:
    void readme_data();
    void readme();
};

void TestInstalledReadme::readme_data() {
    QTest::addColumn<QString>("programDir"); // under the prefix
    QTest::addColumn<bool>("marker");        // the install step's marker beside the program
    QTest::addColumn<bool>("readme");        // share/doc/talvencfg/README.md under the prefix
    QTest::addColumn<bool>("named");
    QTest::newRow("the package's layout") << "lib/talvencfg" << true << true << true;
    QTest::newRow("the default layout") << "talvencfg" << true << true << true;
    QTest::newRow("a build or a portable copy") << "lib/talvencfg" << false << true << false;
    QTest::newRow("no README installed") << "lib/talvencfg" << true << false << false;
    QTest::newRow("too deep under the prefix") << "lib/x/talvencfg" << true << true << false;
}

void TestInstalledReadme::readme() {
    QFETCH(QString, programDir);
    QFETCH(bool, marker);
    QFETCH(bool, readme);
    QFETCH(bool, named);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QString program = prefix.filePath(programDir);
    QVERIFY(QDir().mkpath(program));
    const auto touch = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    if (marker)
        QVERIFY(touch(AppPaths::join(program, AppPaths::InstalledMarkerName)));
    const QString file = prefix.filePath(QStringLiteral("share/doc/talvencfg/README.md"));
    if (readme) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(touch(file));
    }
#ifdef Q_OS_LINUX
    QCOMPARE(installedReadmeFile(program), named ? QDir::cleanPath(file) : QString());
#else
    Q_UNUSED(named);
    // Elsewhere the package lays out no documentation folder.
    QCOMPARE(installedReadmeFile(program), QString());
#endif
}

QTEST_GUILESS_MAIN(TestInstalledReadme)
#include "tst_installedreadme.moc"
