#include "comm/CommSettings.h"
#include "tests/support/TestUtil.h"
#include "tests/support/UnreadableName.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// A configuration's file whose name exists but cannot be read as a file (a dangling or looping
// link, a folder, no permission): every command that reads it refuses, naming the file and the
// reason, instead of taking it for a file never saved (an empty list, the default settings). The
// rows without permission skip as root (TestUtil::runningAsRoot()); the unprivileged run has them.
class TestCliUnreadable : public QObject {
    Q_OBJECT
private slots:
    void refusedByEveryReader_data();
    void refusedByEveryReader();
    void absentFileIsNoError_data();
    void absentFileIsNoError();
    void malformedFileIsNamed_data();
    void malformedFileIsNamed();
};

namespace {

const QString ParGen = QStringLiteral("ParGen.xml");
const QString Access = QStringLiteral("wMBus_Access.xml");

struct Reader {
    QString name;
    QStringList arguments; // {config} is the configuration's folder, {csv} a CSV file of one meter
    QString file;          // the file made unreadable
    bool fullPath;         // the refusal names the file by its path (check: by its name, as all its lines)
};

QList<Reader> readers() {
    return {
        {QStringLiteral("meters list"),
         {QStringLiteral("meters"), QStringLiteral("list"), QStringLiteral("{config}")},
         Access,
         true},
        {QStringLiteral("meters export"),
         {QStringLiteral("meters"), QStringLiteral("export"), QStringLiteral("{config}")},
         Access,
         true},
        {QStringLiteral("meters import --append"),
         {QStringLiteral("meters"), QStringLiteral("import"), QStringLiteral("{config}"),
          QStringLiteral("{csv}"), QStringLiteral("--append")},
         Access,
         true},
        {QStringLiteral("check, access list"),
         {QStringLiteral("check"), QStringLiteral("{config}")},
         Access,
         false},
        {QStringLiteral("check, settings"),
         {QStringLiteral("check"), QStringLiteral("{config}")},
         ParGen,
         false},
        {QStringLiteral("image build, access list"),
         {QStringLiteral("image"), QStringLiteral("build"), QStringLiteral("{config}")},
         Access,
         true},
        {QStringLiteral("image build, settings"),
         {QStringLiteral("image"), QStringLiteral("build"), QStringLiteral("{config}")},
         ParGen,
         true},
        {QStringLiteral("comm show"),
         {QStringLiteral("comm"), QStringLiteral("show"), QStringLiteral("{config}")},
         ParGen,
         true},
        {QStringLiteral("comm set"),
         {QStringLiteral("comm"), QStringLiteral("set"), QStringLiteral("{config}"),
          QStringLiteral("port=10002")},
         ParGen,
         true},
    };
}

// A configuration with both files saved and valid, and a CSV file beside it.
QString makeConfiguration(const TestUtil::ProgramFolder &data) {
    const QString config = data.configFolder();
    TestUtil::writeFile(config + u'/' + ParGen, CommSettings::defaults().toXml());
    TestUtil::writeFile(config + u'/' + Access, "<COBID/>");
    data.write(QStringLiteral("one.csv"),
               "ManufacturerID,Address,Version,DeviceType\r\nKAM,41020001,1,7\r\n");
    return config;
}

QStringList filled(const QStringList &arguments, const TestUtil::ProgramFolder &data, const QString &config) {
    QStringList filled{QStringLiteral("--data"), data.path()};
    for (QString argument : arguments)
        filled << argument.replace(QLatin1String("{config}"), config)
                      .replace(QLatin1String("{csv}"), data.file(QStringLiteral("one.csv")));
    return filled;
}

} // namespace

void TestCliUnreadable::refusedByEveryReader_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fullPath");
    for (const auto &[kindName, kind] : TestUtil::unreadableKinds()) {
        for (const Reader &reader : readers())
            QTest::newRow(qPrintable(kindName + QStringLiteral(": ") + reader.name))
                << int(kind) << reader.arguments << reader.file << reader.fullPath;
    }
}

void TestCliUnreadable::refusedByEveryReader() {
    QFETCH(int, kind);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(bool, fullPath);
    const auto unreadable = TestUtil::UnreadableKind(kind);
    TestUtil::ProgramFolder data;
    const QString config = makeConfiguration(data);
    const QString path = config + u'/' + file;
    QVERIFY(QFile::remove(path));
    if (QString skip; !TestUtil::makeUnreadable(path, unreadable, &skip)) {
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QFAIL("the unreadable name could not be made");
    }
    const QByteArray bankBefore = data.read(QStringLiteral("PROJECTS/Plant/bin/bank.bin"));

    const TestUtil::RunResult result = TestUtil::runCli(filled(arguments, data, config));
    const QString said = QString::fromUtf8(result.out + result.err);
    QVERIFY2(result.exitCode != 0, qPrintable(said));
    const QString named = fullPath ? QDir::toNativeSeparators(path) : file;
    QVERIFY2(said.contains(named + QStringLiteral(": ")), qPrintable(said));
    QVERIFY2(said.contains(TestUtil::unreadableReason(unreadable)), qPrintable(said));

    // Nothing was made from it: the name is as it was, no image was written.
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), unreadable == TestUtil::UnreadableKind::DanglingLink ||
                                    unreadable == TestUtil::UnreadableKind::LinkLoop);
    QCOMPARE(after.isDir(), unreadable == TestUtil::UnreadableKind::Folder);
    QCOMPARE(data.read(QStringLiteral("PROJECTS/Plant/bin/bank.bin")), bankBefore);
    if (unreadable == TestUtil::UnreadableKind::NoPermission)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

// A file that is not there at all is a file never saved, as before: an empty list, the defaults.
void TestCliUnreadable::absentFileIsNoError_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    for (const Reader &reader : readers()) {
        // Without ParGen.xml the check refuses (never saved), as before; the image build warns of it.
        const bool neverSaved = reader.file == ParGen && reader.arguments.first() == QLatin1String("check");
        QTest::newRow(qPrintable(reader.name)) << reader.arguments << reader.file << (neverSaved ? 1 : 0);
    }
}

void TestCliUnreadable::absentFileIsNoError() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    TestUtil::ProgramFolder data;
    const QString config = makeConfiguration(data);
    QVERIFY(QFile::remove(config + u'/' + file));
    const TestUtil::RunResult result = TestUtil::runCli(filled(arguments, data, config));
    QVERIFY2(result.exitCode == exitCode, result.out + result.err);
    for (const QByteArray &line : result.err.split('\n')) {
        if (exitCode == 0 && !line.isEmpty())
            QVERIFY2(line.startsWith("talvencfg-cli: warning: "), result.err);
    }
}

// A file that is there but not one the readers take: the refusal names the file and the line.
void TestCliUnreadable::malformedFileIsNamed_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray doctype = "<!DOCTYPE x>\n<x/>";
    const QString declared = QStringLiteral("document type declaration");
    for (const Reader &reader : readers()) {
        if (reader.arguments.first() == QLatin1String("check") ||
            reader.arguments.first() == QLatin1String("image"))
            continue; // their refusals named the file already
        QTest::newRow(qPrintable(reader.name + QStringLiteral(", document type")))
            << reader.arguments << reader.file << doctype << declared;
        QTest::newRow(qPrintable(reader.name + QStringLiteral(", not well-formed")))
            << reader.arguments << reader.file << QByteArray("<x>\n<y></x>")
            << QStringLiteral("(line 2, column");
    }
    QTest::newRow("meters list, row without attributes")
        << QStringList{QStringLiteral("meters"), QStringLiteral("list"), QStringLiteral("{config}")} << Access
        << QByteArray("<COBID><row Enable=\"Y\"/></COBID>") << QStringLiteral("Row 1 ");
}

void TestCliUnreadable::malformedFileIsNamed() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    TestUtil::ProgramFolder data;
    const QString config = makeConfiguration(data);
    const QString path = config + u'/' + file;
    TestUtil::writeFile(path, bytes);
    const TestUtil::RunResult result = TestUtil::runCli(filled(arguments, data, config));
    const QString said = QString::fromUtf8(result.err);
    QVERIFY2(result.exitCode != 0, qPrintable(said));
    QVERIFY2(said.startsWith(QStringLiteral("talvencfg-cli: %1: ").arg(QDir::toNativeSeparators(path))),
             qPrintable(said));
    QVERIFY2(said.contains(reason), qPrintable(said));
    QCOMPARE(TestUtil::readFile(path), bytes);
}

QTEST_GUILESS_MAIN(TestCliUnreadable)
#include "tst_cli_unreadable.moc"
