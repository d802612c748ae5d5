#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/TestMain.h"

#include "app/ui/NewConfigurationDialog.h"
#include "config/ConfigName.h"
#include "session/AppContext.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

// New Configuration's refusals, in every shipped language: a name that is not valid because of a
// character names that character, and calls the name a configuration's, as the window does.
class TestNewConfigurationDialog : public QObject {
    Q_OBJECT
private slots:
    void forbiddenCharacter_data();
    void forbiddenCharacter();
    void refusalNamesTheCharacter_data();
    void refusalNamesTheCharacter();
};

void TestNewConfigurationDialog::forbiddenCharacter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("character"); // empty: none
    QTest::newRow("plain") << "Plant 2"
                           << "";
    QTest::newRow("slash") << "a/b"
                           << "/";
    QTest::newRow("backslash") << "a\\b"
                               << "\\";
    QTest::newRow("first of two") << "a?b*"
                                  << "?";
    QTest::newRow("quote") << "a\"b"
                           << "\"";
    QTest::newRow("tab") << "a\tb"
                         << "U+0009";
    QTest::newRow("delete") << QStringLiteral("a\x7f") << "U+007F";
    // Not valid, but for no character: the plain refusal.
    QTest::newRow("dot at the end") << "abc."
                                    << "";
    QTest::newRow("dot dot") << ".."
                             << "";
}

void TestNewConfigurationDialog::forbiddenCharacter() {
    QFETCH(QString, name);
    QFETCH(QString, character);
    QCOMPARE(ConfigName::forbiddenCharacter(name), character);
    const LanguageTable &english = LanguageTable::english();
    const QString expected =
        character.isEmpty()
            ? english[TextId::NewNameNotValid]
            : QStringLiteral("Error! The configuration name is not valid: \"%1\" is not allowed")
                  .arg(character);
    QCOMPARE(ConfigName::refusalText(english, ConfigName::InvalidName, name), expected);
    // The other refusals stay as they are.
    QCOMPARE(ConfigName::refusalText(english, ConfigName::NameExists, name), english[TextId::NewNameExists]);
}

void TestNewConfigurationDialog::refusalNamesTheCharacter_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("character");
    for (const QString &language : TestUtil::shippedLanguages()) {
        QTest::addRow("%s, slash", qPrintable(language)) << language << "a/b"
                                                         << "/";
        QTest::addRow("%s, colon", qPrintable(language)) << language << "Plant:2"
                                                         << ":";
        QTest::addRow("%s, leaves PROJECTS", qPrintable(language)) << language << "../A1"
                                                                   << "/";
    }
}

void TestNewConfigurationDialog::refusalNamesTheCharacter() {
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, character);
    TestUtil::LanguageFixture f(language);
    const LanguageTable &t = f.ctx.lang;
    const QString projectBefore = f.ctx.paths.projectDir;
    NewConfigurationDialog dialog(f.ctx, nullptr);
    MessageRecorder boxes;
    dialog.show();
    auto *edit = TestUtil::child<QLineEdit>(dialog, "E_New_Proj");
    edit->setText(name);
    TestUtil::child<QAbstractButton>(dialog, "Btn_OK")->click();
    QCOMPARE(boxes.boxes.size(), 1);
    const QString shown = boxes.last();
    QCOMPARE(shown, t[TextId::NewNameCharacterNotAllowed].arg(character));
    QVERIFY2(shown.contains(character), qPrintable(shown));
    // The window's word, not "project".
    for (const char *word : {"project", "Projekt", "projet", "progetto"})
        QVERIFY2(!shown.contains(QLatin1String(word), Qt::CaseInsensitive), qPrintable(shown));
    if (language != QLatin1String("English"))
        QVERIFY2(t[TextId::NewNameCharacterNotAllowed] !=
                     LanguageTable::english()[TextId::NewNameCharacterNotAllowed],
                 qPrintable(shown));
    QVERIFY(dialog.isVisible());
    QCOMPARE(edit->text(), name);
    QCOMPARE(f.ctx.paths.projectDir, projectBefore);
    // The other refusals call it a configuration too.
    for (const TextId id : {TextId::NewNameNotValid, TextId::NewNameExists, TextId::NewNameEmpty})
        for (const char *word : {"Projekt", "projet", "progetto"})
            QVERIFY2(!t[id].contains(QLatin1String(word), Qt::CaseInsensitive), qPrintable(t[id]));
}

TALVEN_TEST_MAIN(TestNewConfigurationDialog)
#include "tst_newconfigurationdialog.moc"
