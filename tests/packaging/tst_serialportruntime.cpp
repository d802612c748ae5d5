// Qt Serial Port as the program ships it: on Windows the Qt6SerialPort.dll that the build deploys
// into the program folder (and, with TALVEN_INSTALLED_PROGRAM_DIR set by scripts/test_windows.sh,
// the one the installer put there) loads, lists the system's ports and refuses a port that does
// not exist with an error instead of crashing. On Linux the same calls on the system's library.
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

class TestSerialPortRuntime : public QObject {
    Q_OBJECT
private slots:
    void libraryIsTheDeployedOne();
    void availablePortsReturns();
    void missingPortFailsToOpen_data();
    void missingPortFailsToOpen();
    void plainFileIsNoPort();
};

void TestSerialPortRuntime::libraryIsTheDeployedOne() {
#ifdef Q_OS_WIN
    // The module is linked, so it is loaded by now; its folder is where Windows found it.
    const HMODULE module = GetModuleHandleW(L"Qt6SerialPort.dll");
    QVERIFY2(module, "Qt6SerialPort.dll is not loaded");
    wchar_t path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    QVERIFY(length > 0 && length < std::size(path));
    const QString folder = QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
    const QString installed = qEnvironmentVariable("TALVEN_INSTALLED_PROGRAM_DIR");
    if (!installed.isEmpty()) {
        QCOMPARE(QDir::cleanPath(folder).toLower(),
                 QDir::cleanPath(QDir::fromNativeSeparators(installed)).toLower());
        QVERIFY2(QFileInfo::exists(folder + QStringLiteral("/talvencfg-installed")), qPrintable(folder));
    }
    // The program folder of the build, or the installed one: the programs sit beside the DLL.
    QVERIFY2(QFileInfo::exists(folder + QStringLiteral("/talvencfg.exe")), qPrintable(folder));
#else
    QSKIP("Qt Serial Port is deployed beside the programs on Windows only");
#endif
}

void TestSerialPortRuntime::availablePortsReturns() {
    // A machine may have no port at all (Wine's prefix, a container): the call must return, and
    // whatever it lists is usable.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports) {
        QVERIFY(!port.portName().isEmpty());
        QVERIFY(!port.systemLocation().isEmpty());
    }
    QVERIFY(QSerialPortInfo::standardBaudRates().contains(57600));
    qInfo("%lld ports", qlonglong(ports.size()));
}

void TestSerialPortRuntime::missingPortFailsToOpen_data() {
    QTest::addColumn<QString>("name");
#ifdef Q_OS_WIN
    QTest::newRow("COM250") << QStringLiteral("COM250");
    QTest::newRow("device path") << QStringLiteral("\\\\.\\COM251");
    QTest::newRow("no such name") << QStringLiteral("TALVEN_NO_PORT");
#else
    QTest::newRow("in /dev") << QStringLiteral("/dev/ttyTALVEN_NO_PORT");
    QTest::newRow("no such folder") << QStringLiteral("/nonexistent-talven/ttyUSB0");
    QTest::newRow("name only") << QStringLiteral("ttyTALVEN_NO_PORT");
#endif
}

void TestSerialPortRuntime::missingPortFailsToOpen() {
    QFETCH(QString, name);
    QSerialPort port(name);
    port.setBaudRate(57600);
    QVERIFY(!port.open(QIODevice::ReadWrite));
    QVERIFY(!port.isOpen());
    QCOMPARE(port.error(), QSerialPort::DeviceNotFoundError);
    QVERIFY(!port.errorString().isEmpty());
}

void TestSerialPortRuntime::plainFileIsNoPort() {
    // A typed path that names an ordinary file opens as a file but has no line settings.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("not-a-port"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QSerialPort port(QDir::toNativeSeparators(path));
    QVERIFY(!port.open(QIODevice::ReadWrite));
    QVERIFY(!port.isOpen());
    QVERIFY(port.error() != QSerialPort::NoError);
    QVERIFY(!port.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestSerialPortRuntime)
#include "tst_serialportruntime.moc"
