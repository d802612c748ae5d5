// A window's OK for a file another program changed since the window showed it: the question's
// buttons, which of them Enter and Escape press (the safe Cancel, never Overwrite), and what each
// answer leaves in the file.
#include "config/FileStamp.h"
#include "tests/support/TestUtil.h"
#include "tests/support/gui/MessageRecorder.h"
#include "texts/LanguageTable.h"
#include "widgets/Messages.h"
#include "widgets/WindowSave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestWindowSave : public QObject {
    Q_OBJECT
private slots:
    void changedFileAsks_data();
    void changedFileAsks();
    void recorderSeesTheKeys();
    void keysOfTheRealBox_data();
    void keysOfTheRealBox();
};

namespace {
enum Button { Reload, Overwrite, Cancel };
} // namespace

void TestWindowSave::changedFileAsks_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("file"); // afterwards
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("reload") << int(Reload) << false << QByteArray("other program") << true;
    QTest::newRow("overwrite") << int(Overwrite) << true << QByteArray("window") << false;
    QTest::newRow("cancel") << int(Cancel) << false << QByteArray("other program") << false;
}

void TestWindowSave::changedFileAsks() {
    QFETCH(int, choice);
    QFETCH(bool, saved);
    QFETCH(QByteArray, file);
    QFETCH(bool, reloaded);
    TestUtil::ProgramFolder folder;
    const QString configDir = folder.file(QStringLiteral("PROJECTS/A1"));
    QVERIFY(QDir().mkpath(configDir));
    const QString path = configDir + QStringLiteral("/ParGen.xml");
    folder.write(QStringLiteral("PROJECTS/A1/ParGen.xml"), "as loaded");
    const FileStamp loaded = FileStamp::of(path);
    folder.write(QStringLiteral("PROJECTS/A1/ParGen.xml"), "other program");

    const LanguageTable &texts = LanguageTable::english();
    MessageRecorder boxes;
    boxes.choice = choice;
    bool reloadCalled = false;
    QCOMPARE(WindowSave::save(nullptr, texts, configDir, path, loaded, "window", {},
                              [&reloadCalled] { reloadCalled = true; }),
             saved);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, Messages::Kind::Choice);
    QCOMPARE(boxes.boxes[0].text, texts[TextId::ConfigFileChanged].arg(QDir::toNativeSeparators(path)));
    QCOMPARE(boxes.lastButtons,
             (QStringList{texts[TextId::ConfigFileReload], texts[TextId::ConfigFileOverwrite],
                          texts[TextId::ConfigFileCancel]}));
    // Enter and Escape keep both the file and the window's values: neither may overwrite the
    // other program's change, nor drop the user's.
    QCOMPARE(boxes.lastDefault, int(Cancel));
    QCOMPARE(boxes.lastEscape, int(Cancel));
    QCOMPARE(TestUtil::readFile(path), file);
    QCOMPARE(reloadCalled, reloaded);
}

// The test hook is told which buttons Enter and Escape would press, as choose() was given them.
void TestWindowSave::recorderSeesTheKeys() {
    MessageRecorder boxes;
    boxes.choice = Reload;
    const QStringList buttons{QStringLiteral("Reload"), QStringLiteral("Overwrite"),
                              QStringLiteral("Cancel")};
    QCOMPARE(Messages::choose(nullptr, QStringLiteral("changed"), buttons, Overwrite, Reload), int(Reload));
    QCOMPARE(boxes.lastButtons, buttons);
    QCOMPARE(boxes.lastDefault, int(Overwrite));
    QCOMPARE(boxes.lastEscape, int(Reload));
}

void TestWindowSave::keysOfTheRealBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("pressed");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Overwrite);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Reload);
}

// The real box of choose() presses the default button on Enter and the escape button on Escape,
// as the indices given say (here deliberately not Cancel, so that no fallback passes).
void TestWindowSave::keysOfTheRealBox() {
    QFETCH(int, key);
    QFETCH(int, pressed);
    QTimer timer;
    timer.setInterval(10);
    QString shownDefault;
    QString shownEscape;
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer.stop();
        shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        shownEscape = box->escapeButton() ? box->escapeButton()->text() : QString();
        QTest::keyClick(box, Qt::Key(key));
    });
    timer.start();
    const QStringList buttons{QStringLiteral("Reload"), QStringLiteral("Overwrite"),
                              QStringLiteral("Cancel")};
    QCOMPARE(Messages::choose(nullptr, QStringLiteral("changed"), buttons, Overwrite, Reload), pressed);
    QCOMPARE(shownDefault, QStringLiteral("Overwrite"));
    QCOMPARE(shownEscape, QStringLiteral("Reload"));
}

QTEST_MAIN(TestWindowSave)
#include "tst_windowsave.moc"
