// Where the program keeps its data: beside the executable, per user for an installed copy, or
// in a folder given to it; shipped languages and firmware stay read-only sources.
#include "files/FolderAccess.h"
#include "i18n/LanguageFile.h"
#include "config/ConfigName.h"
#include "i18n/LanguageList.h"
#include "tests/support/TestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

#include <unistd.h>

class TestAppPaths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void locate_data();
    void locate();
    void installedCopyWritesOnlyUserData();
    void userFileBeforeShipped_data();
    void userFileBeforeShipped();
    void languagesOfBothFolders();
    void unwritableFolderIsNamed();
    void cliPrintsDataDir_data();
    void cliPrintsDataDir();

private:
    QTemporaryDir m_home; // stands in for ~/.local/share
};

namespace {

QString userData(const QTemporaryDir &home) {
#ifdef Q_OS_WIN
    // The application-data folder is the system's known folder there, which no variable moves.
    Q_UNUSED(home)
    return AppPaths::installedDataDir();
#else
    return QDir::toNativeSeparators(home.path() + QStringLiteral("/talvencfg"));
#endif
}

// Every file and folder below `dir` with its size and time, to see that nothing changed.
QStringList snapshot(const QString &dir) {
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

} // namespace

void TestAppPaths::initTestCase() {
    QVERIFY(m_home.isValid());
#ifdef Q_OS_WIN
    // Under Wine the prefix is the test's own; on a real Windows the user's own folder would be written.
    if (!TestUtil::underWine())
        QSKIP("the installed copy's folder is the user's own application-data folder here");
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).endsWith(u"AppData/Local"));
#endif
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    QCOMPARE(AppPaths::installedDataDir(), userData(m_home));
}

void TestAppPaths::locate_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("expected"); // program, user or given
    QTest::newRow("build tree") << false << false << "program";
    QTest::newRow("installed marker") << true << false << "user";
    QTest::newRow("folder given") << false << true << "given";
    QTest::newRow("folder given to an installed copy") << true << true << "given";
}

void TestAppPaths::locate() {
    QFETCH(bool, installed);
    QFETCH(bool, given);
    QFETCH(QString, expected);
    TestUtil::ProgramFolder program;
    TestUtil::ProgramFolder other;
    if (installed)
        program.write(AppPaths::InstalledMarkerName, "installed\n");
    const AppPaths p = AppPaths::locate(program.path() + "/", given ? other.path() : QString());

    const QString programDir = QDir::toNativeSeparators(program.path());
    const QString dataDir = expected == "program" ? programDir
                            : expected == "user"  ? userData(m_home)
                                                  : QDir::toNativeSeparators(other.path());
    QCOMPARE(p.programDir, programDir);
    QCOMPARE(p.dataDir, dataDir);
    QCOMPARE(p.oxlenFile(), AppPaths::join(dataDir, "Oxlen.xml"));
    QCOMPARE(p.projectsDir, AppPaths::join(dataDir, "PROJECTS"));
    QCOMPARE(p.masterDir, AppPaths::join(dataDir, "MASTER"));
    QCOMPARE(p.languageDir, AppPaths::join(dataDir, "LANGUAGE"));
    QCOMPARE(p.shippedMasterDir, AppPaths::join(programDir, "MASTER"));
    QCOMPARE(p.shippedLanguageDir, AppPaths::join(programDir, "LANGUAGE"));
    QCOMPARE(p.languageDirs().size(), expected == "program" ? 1 : 2);
    QCOMPARE(p.languageDirs().first(), p.languageDir);
}

void TestAppPaths::installedCopyWritesOnlyUserData() {
    TestUtil::ProgramFolder program;
    program.write(AppPaths::InstalledMarkerName, "installed\n");
    program.write("LANGUAGE/Deutsch.lng", "STR 0 = Schritt\r\n");
    program.write("MASTER/simTalven.sim", "firmware");
    const QStringList before = snapshot(program.path());
    QDir(userData(m_home)).removeRecursively();

    AppContext ctx;
    QVERIFY(!ctx.startUp(program.path()));
    QCOMPARE(ctx.writeProblem, QString());
    QVERIFY(!ConfigName::create(ctx.paths.projectsDir, "Plant"));
    ctx.settings.projectName = "Plant";
    ctx.settings.language = "Deutsch";
    QVERIFY(ctx.settings.save(ctx.paths.oxlenFile(), nullptr));

    QCOMPARE(snapshot(program.path()), before);
    for (const char *name : {"MASTER", "PROJECTS", "LANGUAGE", "PROJECTS/Plant/bin"})
        QVERIFY2(QFileInfo(userData(m_home) + "/" + name).isDir(), name);
    QVERIFY(QFileInfo(userData(m_home) + "/Oxlen.xml").isFile());

    // The next start finds the configuration and the shipped language again.
    AppContext again;
    QVERIFY(again.startUp(program.path()));
    QCOMPARE(again.settings.language, QString("Deutsch"));
    QCOMPARE(again.lang[TextId(0)], QString("Schritt"));
    QCOMPARE(again.paths.firmwareFile(), AppPaths::join(again.paths.shippedMasterDir, "simTalven.sim"));
}

void TestAppPaths::userFileBeforeShipped_data() {
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("expectOwn");
    QTest::newRow("only shipped") << true << false << false;
    QTest::newRow("both: the user's wins") << true << true << true;
    QTest::newRow("only the user's") << false << true << true;
    QTest::newRow("neither: the user's place") << false << false << true;
}

void TestAppPaths::userFileBeforeShipped() {
    QFETCH(bool, shipped);
    QFETCH(bool, own);
    QFETCH(bool, expectOwn);
    TestUtil::ProgramFolder program;
    TestUtil::ProgramFolder data;
    const AppPaths p = AppPaths::fromFolders(program.path(), data.path());
    for (const QString &name :
         {QStringLiteral("MASTER/simTalven.sim"), QStringLiteral("LANGUAGE/Deutsch.lng")}) {
        if (shipped)
            program.write(name, "shipped");
        if (own)
            data.write(name, "own");
    }
    const AppPaths &q = p;
    QCOMPARE(q.firmwareFile(), AppPaths::join(expectOwn ? q.masterDir : q.shippedMasterDir, "simTalven.sim"));
    QCOMPARE(q.languageFile("Deutsch"),
             AppPaths::join(expectOwn ? q.languageDir : q.shippedLanguageDir, "Deutsch.lng"));
}

void TestAppPaths::languagesOfBothFolders() {
    TestUtil::ProgramFolder program;
    TestUtil::ProgramFolder data;
    const AppPaths p = AppPaths::fromFolders(program.path(), data.path());
    program.write("LANGUAGE/English.lng", "STR 0 = shipped");
    program.write("LANGUAGE/Deutsch.lng", "STR 0 = shipped");
    program.write("LANGUAGE/Deutsch.bmp", "flag");
    program.write("LANGUAGE/DefaultFlag.bmp", "flag");
    data.write("LANGUAGE/Deutsch.lng", "STR 0 = own");
    data.write("LANGUAGE/Cymraeg.lng", "STR 0 = own");

    QCOMPARE(LanguageList::languageFiles(p.languageDirs()),
             QStringList({"Cymraeg.lng", "Deutsch.lng", "English.lng"}));
    QCOMPARE(LanguageList::flagFile(p.languageDirs(), "Deutsch"),
             AppPaths::join(p.shippedLanguageDir, "Deutsch.bmp"));
    QCOMPARE(LanguageList::flagFile(p.languageDirs(), "Cymraeg"),
             AppPaths::join(p.shippedLanguageDir, "DefaultFlag.bmp"));
    ProgramSettings settings;
    settings.language = "Deutsch";
    LanguageTable table;
    LanguageFile::load(table, settings, p);
    QCOMPARE(table[TextId(0)], QString("own"));
}

void TestAppPaths::unwritableFolderIsNamed() {
    // A folder that is missing and cannot be made is named with its reason, as root too.
    TestUtil::ProgramFolder program;
    program.write("blocker", "a file where the data folder should be");
    AppContext ctx;
    ctx.startUp(program.path(), program.file("blocker"));
    QVERIFY2(ctx.writeProblem.contains(QDir::toNativeSeparators(program.file("blocker"))),
             qPrintable(ctx.writeProblem));

    if (TestUtil::runningAsRoot())
        QSKIP("running as root: folder permissions do not stop writes");
    TALVEN_SKIP_ON_WINDOWS("a read-only folder does not stop writes");
    TestUtil::ProgramFolder data;
    QVERIFY(QDir().mkpath(data.file("PROJECTS")));
    QFile::setPermissions(data.file("PROJECTS"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    AppContext readOnly;
    readOnly.startUp(program.path(), data.path());
    QString failure;
    const auto refusal = ConfigName::create(readOnly.paths.projectsDir, "Plant", &failure);
    QFile::setPermissions(data.file("PROJECTS"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString projects = QDir::toNativeSeparators(data.file("PROJECTS"));
    QVERIFY2(readOnly.writeProblem.contains(projects), qPrintable(readOnly.writeProblem));
    QVERIFY2(readOnly.writeProblem.contains("ermission"), qPrintable(readOnly.writeProblem));
    QCOMPARE(refusal, std::optional(ConfigName::InvalidName));
    QVERIFY2(failure.contains(projects) && failure.contains("ermission"), qPrintable(failure));
}

void TestAppPaths::cliPrintsDataDir_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed"); // program: the tool's folder; given: the folder given
    QTest::newRow("build tree") << QStringList{"--print-data-dir"} << 0 << "program";
    QTest::newRow("folder given") << QStringList{"--data", "GIVEN", "--print-data-dir"} << 0 << "given";
    QTest::newRow("folder given, one word")
        << QStringList{"--data=GIVEN", "--print-data-dir"} << 0 << "given";
    QTest::newRow("no folder after --data") << QStringList{"--print-data-dir", "--data"} << 2 << "";
    QTest::newRow("unknown option") << QStringList{"--date", "x", "--print-data-dir"} << 2 << "";
}

void TestAppPaths::cliPrintsDataDir() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    TestUtil::ProgramFolder given;
    arguments.replaceInStrings("GIVEN", given.path());
    const TestUtil::RunResult r = TestUtil::runCli(arguments);
    QCOMPARE(r.exitCode, exitCode);
    if (printed.isEmpty()) {
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
        return;
    }
    const QString expected =
        printed == "program" ? QDir::toNativeSeparators(QFileInfo(TestUtil::cliPath()).absolutePath())
                             : QDir::toNativeSeparators(given.path());
    QCOMPARE(QString::fromLocal8Bit(r.out).trimmed(), expected);
    QVERIFY(!QFileInfo::exists(given.file("PROJECTS"))); // printing creates nothing
}

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
