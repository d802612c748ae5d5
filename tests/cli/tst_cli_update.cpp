#include "tests/support/TestUtil.h"

#include "checks/ConfigCheck.h"
#include "settings/AppPaths.h"
#include "texts/LanguageTable.h"
#include "update/UpdaterCall.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// talvencfg-cli update against a stand-in updater (the test child) in a program folder of the
// test's own: what the main window refuses is refused with its message, and an updater that
// outlives the wait is never ended.
class TestCliUpdate : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatTheWindowRefuses_data();
    void refusesWhatTheWindowRefuses();
    void updaterOutputAndCode();
    void leftRunningUpdaterFinishes();
    void waitIsChecked_data();
    void waitIsChecked();
};

namespace {

using TestUtil::RunResult;

const QString Config = QStringLiteral("Plant 1");

// A program folder holding a copy of talvencfg-cli and the test child as its updater, with
// PROJECTS/Plant 1.
struct UpdateFixture {
    TestUtil::ProgramFolder folder;
    QString cli;
    UpdateFixture() {
        cli = folder.file(QFileInfo(TestUtil::cliPath()).fileName());
        const QString updater = updaterProgramPath(folder.path());
        const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        if (!QFile::copy(TestUtil::cliPath(), cli) || !QFile::setPermissions(cli, executable) ||
            !QFile::copy(QStringLiteral(TALVEN_TEST_CHILD), updater) ||
            !QFile::setPermissions(updater, executable))
            qFatal("cannot make the program folder");
        folder.configFolder(Config);
    }
    [[nodiscard]] QString project(const QString &file) const {
        return folder.file(QStringLiteral("PROJECTS/") + Config + u'/' + file);
    }
    // update of Plant 1 without the ping, the updater doing what `child` says (the test child's
    // arguments, separated by '|').
    [[nodiscard]] RunResult update(const QString &child, const QStringList &more = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALVEN_TEST_CHILD_ARGS"), child);
        return TestUtil::runProgram(cli,
                                    QStringList{QStringLiteral("--data"), folder.path(),
                                                QStringLiteral("update"), Config, QStringLiteral("--address"),
                                                QStringLiteral("127.0.0.1"), QStringLiteral("--no-ping")} +
                                        more,
                                    {}, environment);
    }
};

QString text(const QByteArray &bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace

void TestCliUpdate::refusesWhatTheWindowRefuses_data() {
    QTest::addColumn<QByteArray>("parGen"); // empty: never saved
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<QString>("message"); // the main window's, word for word
    QTest::newRow("settings never saved")
        << QByteArray() << QByteArray()
        << "Step 2: Set Communication has not been saved for this configuration";
    QTest::newRow("settings refused by Set Communication")
        << QByteArray("<Par_Gen><Ethernet_PORT>0</Ethernet_PORT></Par_Gen>") << QByteArray()
        << "ParGen.xml: Error Ethernet!! Port must be different to 0 or 10000 and between 1 and 65535\n\n"
           "Go back to Step 2: Set Communication.";
    QTest::newRow("meter refused by wM-Bus Access")
        << QByteArray("<Par_Gen/>")
        << QByteArray("<COBID><row ManufacturerID=\"1\" Address=\"1\" Version=\"256\" DeviceType=\"1\""
                      " Key1=\"\" Key2=\"\" Key3=\"\" Key4=\"\" Key5=\"\" Key6=\"\" Key7=\"\" Key8=\"\""
                      " Key9=\"\" Key10=\"\" Key11=\"\" Key12=\"\" Key13=\"\" Key14=\"\" Key15=\"\""
                      " Key16=\"\" KeyEnable=\"N\" Mnemonic=\"\"/></COBID>")
        << "wMBus_Access.xml: Error row 1!! Version must be between 0x00 and 0xFF\n\n"
           "Go back to Step 3: wM-Bus Access.";
}

// The checks of the main window come before the image: nothing is built and the updater is not
// started; the message is the window's, naming the step to go back to.
void TestCliUpdate::refusesWhatTheWindowRefuses() {
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, access);
    QFETCH(QString, message);
    UpdateFixture f;
    if (!parGen.isEmpty())
        TestUtil::writeFile(f.project(QStringLiteral("ParGen.xml")), parGen);
    if (!access.isEmpty())
        TestUtil::writeFile(f.project(QStringLiteral("wMBus_Access.xml")), access);
    const QString started = f.folder.file(QStringLiteral("updater-started"));
    const RunResult r = f.update(QStringLiteral("args|") + started);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(text(r.err), QStringLiteral("talvencfg-cli: ") + message + u'\n');
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFileInfo::exists(f.project(QStringLiteral("bin/bank.bin"))));
    QVERIFY(!QFileInfo::exists(started));

    // The same text as the core gives the window.
    AppPaths paths = AppPaths::locate(f.folder.path());
    paths.setProject(Config);
    const QList<ConfigFailure> failures = configurationFailures(paths, LanguageTable::english());
    QVERIFY(!failures.isEmpty());
    QCOMPARE(configFailureText(LanguageTable::english(), failures.constFirst()), message);
}

// What the updater writes comes as it writes it, on the same channel; its exit code is update's.
void TestCliUpdate::updaterOutputAndCode() {
    UpdateFixture f;
    TestUtil::writeFile(f.project(QStringLiteral("ParGen.xml")), "<Par_Gen/>");
    const RunResult r = f.update(QStringLiteral("talk|0|5|progress line|err:reason line"));
    QCOMPARE(r.exitCode, 5);
    QCOMPARE(QFileInfo(f.project(QStringLiteral("bin/bank.bin"))).size(), 3072);
    // The history keeps how it ended, with the image that was sent.
    const QJsonObject entry =
        QJsonDocument::fromJson(TestUtil::readFile(f.project(QStringLiteral("history.jsonl")))).object();
    QCOMPARE(entry.value("kind").toString(), QStringLiteral("update"));
    QCOMPARE(entry.value("verdict").toString(), QStringLiteral("failure"));
    QCOMPARE(entry.value("exit_code").toInt(), 5);
    QCOMPARE(entry.value("device").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(entry.value("options").toArray().size(), 4);
    QCOMPARE(entry.value("image_sha256").toString(),
             QString::fromLatin1(
                 QCryptographicHash::hash(TestUtil::readFile(f.project(QStringLiteral("bin/bank.bin"))),
                                          QCryptographicHash::Sha256)
                     .toHex()));
    // Byte for byte: the line ends are the updater's (CR LF on Windows).
#ifdef Q_OS_WIN
    // There the updater writes both channels into one log from the start (ProgramRun), shown as
    // standard output, in the order written.
    QVERIFY2(r.out.contains("progress line") && r.out.indexOf("progress line") < r.out.indexOf("reason line"),
             r.out);
    QVERIFY2(!r.err.contains("reason line") && !r.err.contains("progress line"), r.err);
#else
    QVERIFY2(r.out.contains("progress line") && !r.out.contains("reason line"), r.out);
    QVERIFY2(r.err.contains("reason line") && !r.err.contains("progress line"), r.err);
#endif
    QVERIFY2(r.err.contains("the updater ended with code 5"), r.err);
    // Windows: once the last handle to it is closed (under Wine a helper of the updater's console
    // may hold one a moment longer).
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(f.project(QStringLiteral("updater.log"))), 30000);
}

// An updater still running after the wait is left running: update ends with a code of its own and
// names the log, and the updater does its work to the end after update has gone, its output in the
// log.
void TestCliUpdate::leftRunningUpdaterFinishes() {
    UpdateFixture f;
    TestUtil::writeFile(f.project(QStringLiteral("ParGen.xml")), "<Par_Gen/>");
    // The stand-in finishes only once the test lets it, after update has ended.
    const QString go = f.folder.file(QStringLiteral("go"));
    const RunResult r = f.update(QStringLiteral("await|%1|first line|last line").arg(go),
                                 {QStringLiteral("--wait"), QStringLiteral("1")});
    const QString log = f.project(QStringLiteral("updater.log"));
    QVERIFY2(r.exitCode == 7, r.out + r.err);
    QVERIFY2(text(r.out).contains(QStringLiteral("the update is still running: the updater (process ")),
             r.out);
    QVERIFY2(text(r.out).contains(QStringLiteral("has not ended within 1 s; its further output goes to %1\n")
                                      .arg(QDir::toNativeSeparators(log))),
             r.out);
    QVERIFY2(!r.err.contains("stopped"), r.err);

    TestUtil::writeFile(go, "go");
    // The lines as Unix ends them (the updater's are CR LF on Windows).
    const auto lines = [](QByteArray bytes) { return bytes.replace("\r\n", "\n"); };
    QTRY_VERIFY_WITH_TIMEOUT(lines(TestUtil::readFile(log)).contains("last line\n"), 30000);
    const QByteArray written = lines(TestUtil::readFile(log));
    const QByteArray out = lines(r.out);
    const QByteArray headerEnd("still running after 1 s; its further output:\n");
    QVERIFY2(written.startsWith("--- ") && written.contains(headerEnd), written);
    const qsizetype further = written.indexOf(headerEnd) + headerEnd.size();
    // The first line once: on update's output before the wait ended, or in the log after it.
    QVERIFY2(out.contains("first line\n") != written.mid(further).contains("first line\n"), out + written);
#ifdef Q_OS_WIN
    // There the updater writes into the log from the start: after a line of its own, the log holds
    // what update showed, then the header.
    const qsizetype opened = written.indexOf('\n') + 1;
    QVERIFY2(written.left(opened).endsWith(" started; its output:\n"), written);
    const QByteArray shown = written.mid(opened, written.lastIndexOf("--- ", further) - opened);
    QVERIFY2(out.contains(shown) && shown.contains("first line\n") == out.contains("first line\n"),
             out + written);
#endif
}

void TestCliUpdate::waitIsChecked_data() {
    QTest::addColumn<QString>("wait");
    QTest::newRow("negative") << "-1";
    QTest::newRow("not a number") << "soon";
    QTest::newRow("more than a day") << "86401";
    QTest::newRow("with a sign") << "+5";
}

void TestCliUpdate::waitIsChecked() {
    QFETCH(QString, wait);
    UpdateFixture f;
    TestUtil::writeFile(f.project(QStringLiteral("ParGen.xml")), "<Par_Gen/>");
    const RunResult r = f.update(QStringLiteral("exit|0"), {QStringLiteral("--wait"), wait});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(text(r.err).startsWith(QStringLiteral("talvencfg-cli: update: --wait %1: ").arg(wait)), r.err);
    QVERIFY(!QFileInfo::exists(f.project(QStringLiteral("bin/bank.bin"))));
}

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
