#include "tests/support/TestUtil.h"
#include "settings/ProgramSettings.h"
#include "session/AppContext.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

class TestProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsWrittenExactly();
    void roundTrip();
    void reading_data();
    void reading();
    void failedWriteKeepsOldFileAndReportsError();
    void firstRunCreatesFolders();
    void rememberedConfiguration_data();
    void rememberedConfiguration();
    void missingLanguageBecomesEnglish();
};

static const QByteArray Stored =
    "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
    "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd>"
    "<lastlang><language>Deutsch</language></lastlang>"
    "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update></lastinternet>"
    "</Conf_Settings>";

void TestProgramSettings::defaultsWrittenExactly() {
    QCOMPARE(ProgramSettings().toXml(),
             QByteArray("<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                        "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                        "<lastlang><language>English</language></lastlang>"
                        "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
                        "</lastinternet></Conf_Settings>"));
}

void TestProgramSettings::roundTrip() {
    const ProgramSettings s = ProgramSettings::fromXml(Stored);
    QCOMPARE(s.projectName, QStringLiteral("Plant 1"));
    QCOMPARE(s.deviceAddress, QStringLiteral("10.1.2.3"));
    QCOMPARE(s.language, QStringLiteral("Deutsch"));
    QVERIFY(s.internetEnabled);
    QVERIFY(!s.updateCheckEnabled);
    QVERIFY(!s.updateTimerWanted());
    QCOMPARE(s.toXml(), Stored);

    TestUtil::ProgramFolder folder;
    QVERIFY(s.save(folder.file("Oxlen.xml"), nullptr));
    QCOMPARE(folder.read("Oxlen.xml"), Stored);
    QCOMPARE(ProgramSettings::read(folder.file("Oxlen.xml")).toXml(), Stored);
}

void TestProgramSettings::reading_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");

    const QString defIp = QStringLiteral("192.168.2.205");
    const QString english = QStringLiteral("English");
    QTest::newRow("empty file") << QByteArray() << "" << defIp << english << false << false;
    QTest::newRow("not well-formed") << QByteArray("<Conf_Settings><lastproj>") << "" << defIp << english << false
                                     << false;
    QTest::newRow("group without value")
        << QByteArray("<r><lastproj><projectname>A</projectname></lastproj><lastipadd/>"
                      "<lastlang><language>Italiano</language></lastlang></r>")
        << "A" << defIp << "Italiano" << false << false;
    QTest::newRow("root name ignored, both flags")
        << QByteArray("<Other><lastinternet><enable_internet>1</enable_internet>"
                      "<enable_update>1</enable_update></lastinternet></Other>")
        << "" << defIp << english << true << true;
    QTest::newRow("flags only for exactly 1")
        << QByteArray("<r><lastinternet><enable_internet>true</enable_internet>"
                      "<enable_update> 1</enable_update></lastinternet></r>")
        << "" << defIp << english << false << false;
    QTest::newRow("value holding an element")
        << QByteArray("<r><lastipadd><ipaddress>1<b/></ipaddress></lastipadd></r>") << "" << defIp << english
        << false << false;
    QTest::newRow("text untrimmed, unvalidated")
        << QByteArray("<r><lastipadd><ipaddress> not an address </ipaddress></lastipadd></r>") << ""
        << " not an address " << english << false << false;
    QTest::newRow("declaration first: everything defaults")
        << QByteArray("<?xml version=\"1.0\"?>" + Stored) << "" << defIp << english << false << false;
    QTest::newRow("comment first: everything defaults")
        << QByteArray("<!-- x -->" + Stored) << "" << defIp << english << false << false;
}

void TestProgramSettings::reading() {
    QFETCH(QByteArray, xml);
    const ProgramSettings s = ProgramSettings::fromXml(xml);
    QTEST(s.projectName, "project");
    QTEST(s.deviceAddress, "ip");
    QTEST(s.language, "language");
    QTEST(s.internetEnabled, "internet");
    QTEST(s.updateCheckEnabled, "update");
}

void TestProgramSettings::failedWriteKeepsOldFileAndReportsError() {
    TestUtil::ProgramFolder missing;
    QString error;
    QVERIFY(!ProgramSettings().save(missing.file("gone/Oxlen.xml"), &error));
    QVERIFY(!error.isEmpty());
    error.clear();

    if (TestUtil::runningAsRoot())
        QSKIP("running as root: folder permissions do not stop writes");
    TALVEN_SKIP_ON_WINDOWS("a read-only folder does not stop writes");
    TestUtil::ProgramFolder folder;
    folder.write("Oxlen.xml", Stored);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = ProgramSettings().save(folder.file("Oxlen.xml"), &error);
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(folder.read("Oxlen.xml"), Stored);
}

void TestProgramSettings::firstRunCreatesFolders() {
    TestUtil::ProgramFolder folder;
    AppContext ctx;
    QVERIFY(!ctx.startUp(folder.path()));
    for (const char *name : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QFileInfo(folder.file(name)).isDir(), name);
    QVERIFY(ctx.paths.projectDir.isEmpty());
    QCOMPARE(ctx.paths.programDir, QDir::toNativeSeparators(QFileInfo(folder.path()).absoluteFilePath()));
    QCOMPARE(ctx.paths.projectsDir, ctx.paths.programDir + QDir::separator() + "PROJECTS");
    QVERIFY(ctx.settings.save(ctx.paths.oxlenFile(), nullptr));
    QCOMPARE(folder.read("Oxlen.xml"), ProgramSettings().toXml());
}

void TestProgramSettings::rememberedConfiguration_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("current");
    QTest::newRow("exists") << "Plant1" << true;
    QTest::newRow("gone") << "Gone" << false;
    QTest::newRow("path outside PROJECTS") << "../PROJECTS/Plant1" << false;
    QTest::newRow("absolute path") << "/tmp" << false;
    QTest::newRow("dot-dot") << ".." << false;
}

void TestProgramSettings::rememberedConfiguration() {
    QFETCH(QString, remembered);
    QFETCH(bool, current);
    TestUtil::ProgramFolder folder;
    QDir().mkpath(folder.file("PROJECTS/Plant1/bin"));
    ProgramSettings stored;
    stored.projectName = remembered;
    QVERIFY(stored.save(folder.file("Oxlen.xml"), nullptr));

    AppContext ctx;
    QCOMPARE(ctx.startUp(folder.path()), current);
    QCOMPARE(ctx.paths.projectDir.isEmpty(), !current);
    if (current) {
        QCOMPARE(ctx.paths.projectName(), remembered);
        QCOMPARE(ctx.paths.parGenFile(),
                 QDir::toNativeSeparators(folder.file("PROJECTS/Plant1/ParGen.xml")).replace("//", "/"));
    }
    // The remembered name is written back unchanged either way.
    QCOMPARE(ctx.settings.projectName, remembered);
}

void TestProgramSettings::missingLanguageBecomesEnglish() {
    TestUtil::ProgramFolder folder;
    ProgramSettings stored;
    stored.language = QStringLiteral("Klingon");
    QVERIFY(stored.save(folder.file("Oxlen.xml"), nullptr));
    AppContext ctx;
    ctx.startUp(folder.path());
    QCOMPARE(ctx.settings.language, QStringLiteral("English"));
    QCOMPARE(ctx.lang[TextId::MainUpdateDevice], QStringLiteral("Update Device"));
    QCOMPARE(ctx.lang.size(), TextCount);
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
