#include "tests/support/TestUtil.h"
#include "settings/ProgramSettings.h"
#include "session/AppContext.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TestProgramSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsWrittenExactly();
    void roundTrip();
    void reading_data();
    void reading();
    void unreadableFileSaysWhy_data();
    void unreadableFileSaysWhy();
    void failedWriteKeepsOldFileAndReportsError();
    void firstRunCreatesFolders();
    void rememberedConfiguration_data();
    void rememberedConfiguration();
    void missingLanguageBecomesEnglish();
    void accessWindowRoundTrip();
    void accessWindowReading_data();
    void accessWindowReading();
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

// A file that gives every default because it cannot be read says why; an absent one (a first run)
// and a read one say nothing.
void TestProgramSettings::unreadableFileSaysWhy_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("problem"); // a part of it; empty: none
    QTest::newRow("absent") << "absent" << "";
    QTest::newRow("read") << "stored" << "";
    QTest::newRow("not well-formed") << "garbage" << "(line 1, column";
    QTest::newRow("pipe") << "pipe" << LanguageTable::english()[TextId::ReadNotRegular];
    QTest::newRow("dangling link") << "dangling" << LanguageTable::english()[TextId::ReadDanglingLink].section(u'%', 0, 0);
    QTest::newRow("link loop") << "loop" << qt_error_string(ELOOP);
}

void TestProgramSettings::unreadableFileSaysWhy() {
    QFETCH(QString, shape);
    QFETCH(QString, problem);
    TestUtil::ProgramFolder folder;
    const QString path = folder.file("Oxlen.xml");
    if (shape == QLatin1String("stored")) {
        folder.write("Oxlen.xml", Stored);
    } else if (shape == QLatin1String("garbage")) {
        folder.write("Oxlen.xml", "<Conf_Settings><lastproj>");
    } else if (shape != QLatin1String("absent")) {
#ifdef Q_OS_UNIX
        if (shape == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(shape == QLatin1String("loop") ? QStringLiteral("Oxlen.xml") : folder.file("gone"), path));
#else
        QSKIP("pipes and links need POSIX");
#endif
    }
    QString said = QStringLiteral("not cleared");
    const ProgramSettings read = ProgramSettings::read(path, &said);
    QCOMPARE(read, shape == QLatin1String("stored") ? ProgramSettings::fromXml(Stored) : ProgramSettings());
    if (problem.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(said.contains(problem), qPrintable(said));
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

// wM-Bus Access's size and column widths are written in a group of their own, after the others, and
// read back; the file stays as it was until they are remembered.
void TestProgramSettings::accessWindowRoundTrip() {
    ProgramSettings s = ProgramSettings::fromXml(Stored);
    QVERIFY(!s.accessWindowSize.isValid());
    QVERIFY(s.accessColumnWidths.isEmpty());
    s.accessWindowSize = QSize(1250, 860);
    s.accessColumnWidths = {35, 50, 120, 80};
    const QByteArray written = Stored.chopped(int(qstrlen("</Conf_Settings>"))) +
                               "<lastaccess><width>1250</width><height>860</height>"
                               "<columns>35,50,120,80</columns></lastaccess></Conf_Settings>";
    QCOMPARE(s.toXml(), written);
    QByteArray checked;
    QVERIFY(s.toCheckedXml(&checked, nullptr));
    QCOMPARE(checked, written);

    TestUtil::ProgramFolder folder;
    QVERIFY(s.save(folder.file("Oxlen.xml"), nullptr));
    const ProgramSettings read = ProgramSettings::read(folder.file("Oxlen.xml"));
    QCOMPARE(read.accessWindowSize, QSize(1250, 860));
    QCOMPARE(read.accessColumnWidths, QList<int>({35, 50, 120, 80}));
    QVERIFY(read == s);
}

void TestProgramSettings::accessWindowReading_data() {
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("whole") << QByteArray("<width>900</width><height>700</height><columns>1,2,3</columns>")
                           << QSize(900, 700) << QList<int>{1, 2, 3};
    QTest::newRow("no columns") << QByteArray("<width>900</width><height>700</height>") << QSize(900, 700)
                                << QList<int>();
    QTest::newRow("height missing: no size")
        << QByteArray("<width>900</width>") << QSize(900, -1) << QList<int>();
    QTest::newRow("not numbers") << QByteArray(
                                        "<width>wide</width><height>+700</height><columns>1,x</columns>")
                                 << QSize() << QList<int>();
    QTest::newRow("zero and negative")
        << QByteArray("<width>0</width><height>-5</height><columns>1,0</columns>") << QSize() << QList<int>();
    QTest::newRow("beyond any screen")
        << QByteArray("<width>100001</width><height>99999999999</height>") << QSize() << QList<int>();
    QTest::newRow("empty width in the list")
        << QByteArray("<columns>1,,3</columns>") << QSize() << QList<int>();
    QByteArray many = "<columns>1";
    for (int i = 0; i < 64; ++i)
        many += ",1";
    QTest::newRow("too many columns") << QByteArray(many + "</columns>") << QSize() << QList<int>();
}

void TestProgramSettings::accessWindowReading() {
    QFETCH(QByteArray, group);
    const ProgramSettings s =
        ProgramSettings::fromXml("<Conf_Settings><lastaccess>" + group + "</lastaccess></Conf_Settings>");
    QTEST(s.accessWindowSize, "size");
    QTEST(s.accessColumnWidths, "widths");
    // Whatever was taken is written so that it reads back as the same values.
    QByteArray checked;
    QVERIFY(s.toCheckedXml(&checked, nullptr));
    QVERIFY(ProgramSettings::fromXml(checked) == s);
    QCOMPARE(s.projectName, QString());
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
