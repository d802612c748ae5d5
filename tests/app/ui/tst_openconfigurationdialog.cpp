#include "tests/support/TestUtil.h"
#include "tests/support/gui/Child.h"
#include "tests/support/gui/LanguageFixture.h"
#include "tests/support/gui/LayoutCheck.h"
#include "tests/support/gui/MessageRecorder.h"
#include "tests/support/gui/TestMain.h"

#include "app/ui/OpenConfigurationDialog.h"
#include "history/HistoryJournal.h"
#include "report/ReportText.h"
#include "session/AppContext.h"
#include "settings/AppPaths.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QtTest>

// Open Configuration's Copy…, Rename… and Delete in every shipped language: they act on the selected
// configuration, never rename or delete the current one, ask before deleting and refresh the list.
class TestOpenConfigurationDialog : public QObject {
    Q_OBJECT
private slots:
    void buttonsAndLastChange_data();
    void buttonsAndLastChange();
    void copyRenameDelete_data();
    void copyRenameDelete();
    void currentStaysWhereItIs_data();
    void currentStaysWhereItIs();
};

namespace {

void prepareOther(const TestUtil::ProgramFolder &folder) {
    folder.configFolder(QStringLiteral("Other"));
    folder.write(QStringLiteral("PROJECTS/Other/ParGen.xml"), "<pargen/>");
    // A known time, so that the label's date can be checked.
    QFile file(folder.file(QStringLiteral("PROJECTS/Other/ParGen.xml")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 14), QTime(9, 26)), QFileDevice::FileModificationTime));
    // Its history: an update, written later than the settings (and no change of them).
    UpdateRecord update;
    update.time = QDateTime(QDate(2026, 3, 15), QTime(10, 5), Qt::UTC);
    update.deviceAddress = QStringLiteral("127.0.0.1");
    update.verdict = QStringLiteral("success");
    QString error;
    QVERIFY2(HistoryJournal(folder.file(QStringLiteral("PROJECTS/Other"))).append(update.toJson(), &error),
             qPrintable(error));
}

QStringList listed(OpenConfigurationDialog &dialog) {
    auto *list = TestUtil::child<QListWidget>(dialog, "ListBox1");
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

void select(OpenConfigurationDialog &dialog, const QString &name) {
    auto *list = TestUtil::child<QListWidget>(dialog, "ListBox1");
    const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    list->setCurrentItem(items.first());
}

} // namespace

void TestOpenConfigurationDialog::buttonsAndLastChange_data() {
    TestUtil::addShippedLanguageRows();
}

void TestOpenConfigurationDialog::buttonsAndLastChange() {
    QFETCH(QString, language);
    TestUtil::LanguageFixture f(language, QStringLiteral("Plant"), prepareOther);
    const LanguageTable &t = f.ctx.lang;
    OpenConfigurationDialog dialog(f.ctx, nullptr);
    dialog.show();
    for (const auto &[objectName, id] :
         {std::pair{"Btn_Copy", TextId::OpenCopy}, std::pair{"Btn_Rename", TextId::OpenRename},
          std::pair{"Btn_Delete", TextId::OpenDelete}}) {
        auto *button = TestUtil::child<QAbstractButton>(dialog, objectName);
        QCOMPARE(button->text(), t[id]);
        QVERIFY(!button->accessibleName().isEmpty());
        QVERIFY(t[id].startsWith(button->accessibleName().left(3)));
        QVERIFY(button->isEnabled());
    }
    select(dialog, QStringLiteral("Other"));
    const QString date = QLocale(t[TextId::ReadingLocale])
                             .toString(QDateTime(QDate(2026, 3, 14), QTime(9, 26)), QLocale::ShortFormat);
    QCOMPARE(TestUtil::child<QLabel>(dialog, "Label_LastChange")->text(),
             t[TextId::OpenLastChange].arg(date));
    HistoryEntries history;
    QVERIFY(HistoryJournal(f.folder.file(QStringLiteral("PROJECTS/Other"))).read(&history, nullptr));
    QCOMPARE(TestUtil::child<QLabel>(dialog, "Label_LastUpdate")->text(),
             t[TextId::OpenLastUpdate].arg(ReportText::updateLine(t, history.updates.at(0))));
    QVERIFY(TestUtil::child<QLabel>(dialog, "Label_LastUpdate")->text().contains(QStringLiteral("127.0.0.1")));
    select(dialog, QStringLiteral("Plant"));
    QCOMPARE(TestUtil::child<QLabel>(dialog, "Label_LastUpdate")->text(), t[TextId::OpenNoUpdate]);
}

void TestOpenConfigurationDialog::copyRenameDelete_data() {
    TestUtil::addShippedLanguageRows();
}

void TestOpenConfigurationDialog::copyRenameDelete() {
    QFETCH(QString, language);
    TestUtil::LanguageFixture f(language, QStringLiteral("Plant"), prepareOther);
    const LanguageTable &t = f.ctx.lang;
    OpenConfigurationDialog dialog(f.ctx, nullptr);
    MessageRecorder boxes(false);
    QStringList prompts;
    QString answer;
    dialog.setNameAsker([&](const QString &prompt, const QString &) -> std::optional<QString> {
        prompts.append(prompt);
        return answer;
    });
    dialog.show();

    select(dialog, QStringLiteral("Other"));
    answer = QStringLiteral("Other 2");
    TestUtil::child<QAbstractButton>(dialog, "Btn_Copy")->click();
    QCOMPARE(prompts.last(), t[TextId::OpenCopyPrompt].arg(QStringLiteral("Other")));
    QCOMPARE(listed(dialog),
             (QStringList{QStringLiteral("Other"), QStringLiteral("Other 2"), QStringLiteral("Plant")}));
    QCOMPARE(dialog.selectedName(), QStringLiteral("Other 2"));
    QCOMPARE(f.folder.read(QStringLiteral("PROJECTS/Other 2/ParGen.xml")), QByteArray("<pargen/>"));

    // A copy onto an existing name is refused with New Configuration's text.
    answer = QStringLiteral("plant");
    TestUtil::child<QAbstractButton>(dialog, "Btn_Copy")->click();
    QCOMPARE(boxes.last(), t[TextId::NewNameExists]);

    select(dialog, QStringLiteral("Other 2"));
    answer = QStringLiteral("Yard");
    TestUtil::child<QAbstractButton>(dialog, "Btn_Rename")->click();
    QCOMPARE(prompts.last(), t[TextId::OpenRenamePrompt].arg(QStringLiteral("Other 2")));
    QCOMPARE(listed(dialog),
             (QStringList{QStringLiteral("Other"), QStringLiteral("Plant"), QStringLiteral("Yard")}));
    QCOMPARE(dialog.selectedName(), QStringLiteral("Yard"));

    // Delete asks first; No keeps it.
    boxes.clear();
    TestUtil::child<QAbstractButton>(dialog, "Btn_Delete")->click();
    QCOMPARE(boxes.last(Messages::Kind::Question),
             t[TextId::ConfigDeleteQuestion].arg(QStringLiteral("Yard")));
    QVERIFY(listed(dialog).contains(QStringLiteral("Yard")));
    boxes.answer = true;
    TestUtil::child<QAbstractButton>(dialog, "Btn_Delete")->click();
    QCOMPARE(listed(dialog), (QStringList{QStringLiteral("Other"), QStringLiteral("Plant")}));
    QVERIFY(!QFileInfo::exists(f.folder.file(QStringLiteral("PROJECTS/Yard"))));
}

void TestOpenConfigurationDialog::currentStaysWhereItIs_data() {
    TestUtil::addShippedLanguageRows();
}

void TestOpenConfigurationDialog::currentStaysWhereItIs() {
    QFETCH(QString, language);
    TestUtil::LanguageFixture f(language, QStringLiteral("Plant"), prepareOther);
    const LanguageTable &t = f.ctx.lang;
    OpenConfigurationDialog dialog(f.ctx, nullptr);
    MessageRecorder boxes(true);
    bool asked = false;
    dialog.setNameAsker([&](const QString &, const QString &) -> std::optional<QString> {
        asked = true;
        return QStringLiteral("Moved");
    });
    dialog.show();
    select(dialog, QStringLiteral("Plant"));
    for (const char *objectName : {"Btn_Rename", "Btn_Delete"}) {
        boxes.clear();
        TestUtil::child<QAbstractButton>(dialog, objectName)->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.last(), t[TextId::ConfigIsCurrent].arg(QStringLiteral("Plant")));
    }
    QVERIFY(!asked);
    QCOMPARE(listed(dialog), (QStringList{QStringLiteral("Other"), QStringLiteral("Plant")}));
    QVERIFY(QFileInfo(f.ctx.paths.projectDir).isDir());
}

TALVEN_TEST_MAIN(TestOpenConfigurationDialog)
#include "tst_openconfigurationdialog.moc"
