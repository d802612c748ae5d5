#include "settings/AppPaths.h"
#include "update/UpdaterCall.h"

#include <QDir>
#include <QtTest>

Q_DECLARE_METATYPE(UpdateOptions)

// The updater's command line as Update Device builds it.
class TestUpdaterCall : public QObject {
    Q_OBJECT
private slots:
    void updaterCall_data();
    void updaterCall();
};

void TestUpdaterCall::updaterCall_data() {
    QTest::addColumn<UpdateOptions>("options");
    QTest::addColumn<QStringList>("words");
    // clang-format off
    QTest::newRow("all ticked")  << UpdateOptions{true, true, true, true}     << QStringList{"FW", "FR", "PW", "PR"};
    QTest::newRow("none ticked") << UpdateOptions{false, false, false, false} << QStringList{"NO", "NO", "NO", "NO"};
    QTest::newRow("FW alone")    << UpdateOptions{true, false, false, false}  << QStringList{"FW", "NO", "NO", "NO"};
    QTest::newRow("FR alone")    << UpdateOptions{false, true, false, false}  << QStringList{"NO", "FR", "NO", "NO"};
    QTest::newRow("PW alone")    << UpdateOptions{false, false, true, false}  << QStringList{"NO", "NO", "PW", "NO"};
    QTest::newRow("PR alone")    << UpdateOptions{false, false, false, true}  << QStringList{"NO", "NO", "NO", "PR"};
    // clang-format on
}

void TestUpdaterCall::updaterCall() {
    QFETCH(UpdateOptions, options);
    QFETCH(QStringList, words);
    // Blanks and quotes in the folders must reach the updater untouched, as single arguments.
    AppPaths paths = AppPaths::fromProgramDir(QStringLiteral("/opt/Talven Cfg \"x\""));
    paths.setProject(QStringLiteral("Plant 1"));
    const UpdaterCall call = buildUpdaterCall(paths, QStringLiteral("10.0.0.5"), options);
    const auto native = [](const char *path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); };
#ifdef Q_OS_WIN
    QCOMPARE(call.program, native("/opt/Talven Cfg \"x\"/TCP_Talven_Update.exe"));
#else
    QCOMPARE(call.program, native("/opt/Talven Cfg \"x\"/TCP_Talven_Update"));
#endif
    const QStringList expected = QStringList{"10.0.0.5", "2007"} + words +
                                 QStringList{native("/opt/Talven Cfg \"x\"/MASTER/simTalven.sim"),
                                             native("/opt/Talven Cfg \"x\"/PROJECTS/Plant 1/bin/bank.bin")};
    QCOMPARE(call.arguments, expected);
}

QTEST_GUILESS_MAIN(TestUpdaterCall)
#include "tst_updatercall.moc"
