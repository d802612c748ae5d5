#include "session/AppContext.h"
#include "tests/support/TestUtil.h"

#include <QtTest>

// The start-up's choice of language: the system's on a first start, the remembered one after.
class TestAppContext : public QObject {
    Q_OBJECT
private slots:
    void firstStartSpeaksTheSystemsLanguage_data();
    void firstStartSpeaksTheSystemsLanguage();
};

void TestAppContext::firstStartSpeaksTheSystemsLanguage_data() {
    QTest::addColumn<QString>("remembered"); // empty: no Oxlen.xml yet
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fromSystem");
    QTest::newRow("first start, German system") << QString() << QStringList{"de-DE"} << "Deutsch" << true;
    QTest::newRow("first start, English system") << QString() << QStringList{"en-US"} << "English" << false;
    QTest::newRow("first start, unshipped language")
        << QString() << QStringList{"nl-NL"} << "English" << false;
    QTest::newRow("English remembered, German system")
        << QStringLiteral("English") << QStringList{"de-DE"} << "English" << false;
}

void TestAppContext::firstStartSpeaksTheSystemsLanguage() {
    QFETCH(QString, remembered);
    QFETCH(QStringList, uiLanguages);
    QFETCH(QString, language);
    QFETCH(bool, fromSystem);
    TestUtil::ProgramFolder folder;
    for (const QString &name : {QStringLiteral("English"), QStringLiteral("Deutsch")})
        folder.write(QStringLiteral("LANGUAGE/") + name + QStringLiteral(".lng"),
                     TestUtil::readFile(QStringLiteral(TALVEN_SOURCE_DIR "/i18n/languages/") + name +
                                        QStringLiteral(".lng")));
    if (!remembered.isEmpty()) {
        ProgramSettings settings;
        settings.language = remembered;
        QByteArray bytes;
        QVERIFY(settings.toCheckedXml(&bytes, nullptr));
        folder.write(QStringLiteral("Oxlen.xml"), bytes);
    }
    AppContext ctx;
    (void)ctx.startUp(folder.path(), {}, uiLanguages);
    QCOMPARE(ctx.settings.language, language);
    QCOMPARE(ctx.languageFromSystem, fromSystem);
    // The table speaks it.
    LanguageTable english;
    english.loadDefaults();
    QCOMPARE(ctx.lang[TextId::MainBegin] != english[TextId::MainBegin], language != QLatin1String("English"));
}

QTEST_GUILESS_MAIN(TestAppContext)
#include "tst_appcontext.moc"
