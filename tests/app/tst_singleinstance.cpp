// The running copy's socket path at the bound of a socket address: the longest path the local
// server can listen on is used, one byte more is not.
#include "app/SingleInstance.h"
#include "tests/support/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QScopeGuard>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/un.h>
#endif

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void socketPathBound_data();
    void socketPathBound();
};

void TestSingleInstance::socketPathBound_data() {
    QTest::addColumn<QString>("folder");   // the folder whose length is set: "data" or "runtime"
    QTest::addColumn<int>("over");         // bytes beyond the longest path a socket address holds
    QTest::addColumn<QString>("expected"); // "runtime", "data", "none"
    QTest::newRow("data folder, path at the bound") << "data" << 0 << "data";
    QTest::newRow("data folder, one byte over") << "data" << 1 << "none";
    QTest::newRow("runtime folder, path at the bound") << "runtime" << 0 << "runtime";
    QTest::newRow("runtime folder, one byte over: the data folder") << "runtime" << 1 << "data";
}

void TestSingleInstance::socketPathBound() {
#ifdef Q_OS_UNIX
    QFETCH(QString, folder);
    QFETCH(int, over);
    QFETCH(QString, expected);
    // The address holds the path and its terminating zero; Qt's local server wants one byte more.
    const qsizetype longest = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;
    TestUtil::ProgramFolder base;
    // A folder in `base` whose path, with `tail` after it, is `longest + over` bytes long.
    const auto sized = [&](qsizetype tail, char16_t fill) -> QString {
        const qsizetype name = longest + over - tail - QFile::encodeName(base.path()).size() - 1;
        return name > 0 ? base.file(QString(name, fill)) : QString();
    };
    const QString socketName = QStringLiteral("/talvencfg.socket");
    const QString dataDir =
        folder == QLatin1String("data") ? sized(socketName.size(), u'd') : base.file(QStringLiteral("data"));
    // The runtime folder's socket is "talvencfg-" and 16 hexadecimal digits.
    const QString runtimeDir = folder == QLatin1String("runtime") ? sized(1 + 10 + 16, u'r') : QString();
    if (dataDir.isEmpty() || (folder == QLatin1String("runtime") && runtimeDir.isEmpty()))
        QSKIP("the temporary folder's path is too long for this test");
    QVERIFY(QDir().mkpath(dataDir));

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        if (hadRuntime)
            qputenv("XDG_RUNTIME_DIR", saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    });
    if (runtimeDir.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        QVERIFY(QDir().mkpath(runtimeDir));
        QVERIFY(QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir));
    }

    const QString path = SingleInstance::serverPath(dataDir);
    if (expected == QLatin1String("runtime")) {
        QVERIFY2(path.startsWith(runtimeDir + u'/'), qPrintable(path));
        QCOMPARE(QFile::encodeName(path).size(), longest);
    } else if (expected == QLatin1String("data")) {
        QCOMPARE(path, dataDir + socketName);
        if (folder == QLatin1String("data"))
            QCOMPARE(QFile::encodeName(path).size(), longest);
    } else {
        QCOMPARE(path, QString());
    }
    // What is used must serve: a later copy reaches the first through it.
    if (!path.isEmpty()) {
        QLocalServer server;
        QVERIFY2(server.listen(path), qPrintable(server.errorString()));
    }
#else
    QSKIP("the running copy listens on a named pipe, not a socket in a folder");
#endif
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
