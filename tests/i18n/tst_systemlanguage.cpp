#include "i18n/SystemLanguage.h"

#include <QtTest>

// A first start speaks the language the system asks for, where one is shipped.
class TestSystemLanguage : public QObject {
    Q_OBJECT
private slots:
    void chosen_data();
    void chosen();
};

void TestSystemLanguage::chosen_data() {
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("expected");
    const QStringList all{"English", "Deutsch", "Français", "Italiano"};
    QTest::newRow("German") << QStringList{"de-DE", "de"} << all << "Deutsch";
    QTest::newRow("Swiss French") << QStringList{"fr-CH"} << all << "Français";
    QTest::newRow("Italian, no region") << QStringList{"it"} << all << "Italiano";
    QTest::newRow("underscore form") << QStringList{"de_AT"} << all << "Deutsch";
    QTest::newRow("British English") << QStringList{"en-GB"} << all << "English";
    QTest::newRow("none shipped: English") << QStringList{"ja-JP", "ja"} << all << "English";
    QTest::newRow("the first shipped one wins")
        << QStringList{"pt-BR", "it-IT", "de-DE"} << all << "Italiano";
    QTest::newRow("its file missing: the next")
        << QStringList{"de-DE", "fr-FR"} << QStringList{"English", "Français"} << "Français";
    QTest::newRow("C locale") << QStringList{"C"} << all << "English";
    QTest::newRow("nothing asked") << QStringList{} << all << "English";
}

void TestSystemLanguage::chosen() {
    QFETCH(QStringList, uiLanguages);
    QFETCH(QStringList, available);
    QFETCH(QString, expected);
    QCOMPARE(systemLanguage(uiLanguages, [&](const QString &name) { return available.contains(name); }),
             expected);
}

QTEST_GUILESS_MAIN(TestSystemLanguage)
#include "tst_systemlanguage.moc"
