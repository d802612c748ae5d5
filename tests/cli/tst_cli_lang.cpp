#include "tests/support/TestUtil.h"
#include "texts/LanguageTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using TestUtil::runCli;

class TestCliLang : public QObject {
    Q_OBJECT
private slots:
    void versionAndHelp();
    void showJsonIsTheDefaults();
    void showWithFile();
    void check();
    void errors_data();
    void errors();
};

static QStringList jsonStrings(const QByteArray &out) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {QStringLiteral("<not one JSON array>")};
    QStringList list;
    for (const auto &v : doc.array())
        list << v.toString();
    return list;
}

void TestCliLang::versionAndHelp() {
    const auto version = runCli({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray(TALVEN_VERSION "\n"));
    const auto help = runCli({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("lang show"));
}

void TestCliLang::showJsonIsTheDefaults() {
    const auto r = runCli({"lang", "show", "--json"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(jsonStrings(r.out), LanguageTable::defaults());
}

void TestCliLang::showWithFile() {
    TestUtil::ProgramFolder folder;
    folder.write("Deutsch.lng", "\xEF\xBB\xBFSTR 15 = Neue Konfiguration\nSTR 44 = \xC2\xB6 von \xC2\xB6\n");
    const auto r = runCli({"lang", "show", folder.file("Deutsch.lng"), "--json"});
    QCOMPARE(r.exitCode, 0);
    QStringList expected = LanguageTable::defaults();
    expected[15] = QStringLiteral("Neue Konfiguration");
    expected[44] = QStringLiteral(" von ");
    QCOMPARE(jsonStrings(r.out), expected);

    const auto plain = runCli({"lang", "show", folder.file("Deutsch.lng")});
    QCOMPARE(plain.exitCode, 0);
    QVERIFY(plain.out.contains("15\t\"Neue Konfiguration\"\n"));
    QVERIFY(plain.out.contains("44\t\" von \"\n"));
}

void TestCliLang::check() {
    TestUtil::ProgramFolder folder;
    folder.write("x.lng", "; heading\nSTR 1 = One\nSTR 9999 = far\nSTR 2 =\nSTR 3 = /#/ only\nSTR a = x\n"
                          "STR12=twelve\nSTR 1 = Again, %1 of %2\n");
    const auto r = runCli({"lang", "check", folder.file("x.lng")});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.value(0), QByteArray("line 1: ignored: not an entry line"));
    QCOMPARE(lines.value(1), QByteArray("line 2: sets entry 1 to \"One\""));
    QCOMPARE(lines.value(2), QStringLiteral("line 3: ignored: index 9999 out of range (0 to %1)").arg(TextCount - 1).toUtf8());
    QCOMPARE(lines.value(3), QByteArray("line 4: ignored: empty value"));
    QCOMPARE(lines.value(4), QByteArray("line 5: ignored: comment only"));
    QCOMPARE(lines.value(5), QByteArray("line 6: ignored: bad index"));
    QVERIFY(lines.value(6).startsWith("line 7: sets entry 12 to \"twelve\" (no blank before \"=\""));
    // A value's own place-holders are shown as written.
    QCOMPARE(lines.value(7), QByteArray("line 8: sets entry 1 to \"Again, %1 of %2\""));
    QCOMPARE(lines.value(8),
             QStringLiteral("3 entry lines (2 of %1 entries set), 5 lines ignored").arg(TextCount).toUtf8());
}

void TestCliLang::errors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
    QTest::newRow("lang without action") << QStringList{"lang"} << 2;
    QTest::newRow("check without file") << QStringList{"lang", "check"} << 2;
    QTest::newRow("check missing file") << QStringList{"lang", "check", "/nonexistent/x.lng"} << 1;
    QTest::newRow("show missing file") << QStringList{"lang", "show", "/nonexistent/x.lng"} << 1;
}

void TestCliLang::errors() {
    QFETCH(QStringList, arguments);
    const auto r = runCli(arguments);
    QTEST(r.exitCode, "exitCode");
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.startsWith("talvencfg-cli: "));
}

QTEST_GUILESS_MAIN(TestCliLang)
#include "tst_cli_lang.moc"
