#include "comm/CommSettings.h"
#include "settings/ProgramSettings.h"
#include "xml/XmlFile.h"
#include "xml/XmlNodeReader.h"
#include "meters/AccessList.h"
#include "tests/oracle/DomXmlFile.h"
#include "tests/support/TestUtil.h"

#include <QDomDocument>
#include <QFile>
#include <QtTest>

#include <cerrno>

// The three XML files as a whole: what the writers refuse, which text forms the readers take, and
// where a parse error is reported.
namespace {

enum class Which { Access, Comm, Program };

AccessRow meter() {
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessManufacturerId] = QStringLiteral("0x2C2D");
    row[AccessAddress] = QStringLiteral("12345678");
    row[AccessVersion] = QStringLiteral("1");
    row[AccessDeviceType] = QStringLiteral("7");
    row[AccessKeyEnable] = QStringLiteral("N");
    row[AccessMnemonic] = QStringLiteral("meter");
    return row;
}

// Saves `text` into one value of one file (the access list's Mnemonic of row 2, ParGen's gateway
// octet 1, Oxlen's project name) over a good file; returns the saved file's reading of that value,
// or nothing with the reason in *error.
bool saveValue(Which which, const QString &path, const QString &text, QString *readBack, QString *error) {
    switch (which) {
    case Which::Access: {
        QList<AccessRow> rows{meter(), meter()};
        rows[1][AccessMnemonic] = text;
        if (!saveAccessList(path, rows, error))
            return false;
        QList<AccessRow> again;
        if (!readAccessList(path, &again, error) || again.size() != 2)
            return false;
        *readBack = again[1][AccessMnemonic];
        return true;
    }
    case Which::Comm: {
        CommSettings s;
        s.gateway[0] = text;
        if (!s.save(path, error))
            return false;
        CommSettings again;
        if (!CommSettings::read(path, &again, error))
            return false;
        *readBack = again.gateway[0];
        return true;
    }
    case Which::Program: {
        ProgramSettings s;
        s.projectName = text;
        if (!s.save(path, error))
            return false;
        *readBack = ProgramSettings::read(path).projectName;
        return true;
    }
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Which)

class TestXmlFiles : public QObject {
    Q_OBJECT
private slots:
    void writersRefuseWhatXmlCannotCarry_data();
    void writersRefuseWhatXmlCannotCarry();
    void readersTakeEveryTextForm_data();
    void readersTakeEveryTextForm();
    void parseErrorPosition_data();
    void parseErrorPosition();
    void declaredWindows1252_data();
    void declaredWindows1252();
    void sizeLimit_data();
    void sizeLimit();
    void deviceIsRefused();
    void documentTypeRefused_data();
    void documentTypeRefused();
    void checkNamesDocumentType();
    void readBoundedNamesAndBytes_data();
    void readBoundedNamesAndBytes();
    void absentOnlyWithoutAnEntry_data();
    void absentOnlyWithoutAnEntry();
};

void TestXmlFiles::writersRefuseWhatXmlCannotCarry_data() {
    QTest::addColumn<Which>("which");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: saved and read back unchanged

    const QString loneHigh = QStringLiteral("Kitchen ") + QChar(0xD83D);
    const QString loneLow = QString(QChar(0xDE00)) + QStringLiteral("x");
    const QString control = QStringLiteral("1\x01"
                                           "2");
    const QString emoji = QStringLiteral("Kitchen \U0001F600");
    const QString blanks = QStringLiteral("a\tb c");

    QTest::newRow("access: lone high surrogate")
        << Which::Access << loneHigh
        << "Row 2, column Mnemonic holds the character U+D83D, which the file cannot store";
    QTest::newRow("access: lone low surrogate")
        << Which::Access << loneLow
        << "Row 2, column Mnemonic holds the character U+DE00, which the file cannot store";
    QTest::newRow("access: control character")
        << Which::Access << control
        << "Row 2, column Mnemonic holds the character U+0001, which the file cannot store";
    QTest::newRow("access: U+FFFF") << Which::Access << QString(QChar(0xFFFF))
                                    << "Row 2, column Mnemonic holds the character U+FFFF, which the file "
                                       "cannot store";
    QTest::newRow("access: emoji") << Which::Access << emoji << "";
    QTest::newRow("access: tab and blank") << Which::Access << blanks << "";
    QTest::newRow("comm: lone high surrogate")
        << Which::Comm << loneHigh << "Ethernet_GAT1 holds the character U+D83D, which the file cannot store";
    QTest::newRow("comm: control character")
        << Which::Comm << control << "Ethernet_GAT1 holds the character U+0001, which the file cannot store";
    QTest::newRow("comm: emoji") << Which::Comm << emoji << "";
    QTest::newRow("program: lone high surrogate")
        << Which::Program << loneHigh
        << "projectname holds the character U+D83D, which the file cannot store";
    QTest::newRow("program: control character")
        << Which::Program << control << "projectname holds the character U+0001, which the file cannot store";
    QTest::newRow("program: emoji") << Which::Program << emoji << "";
    // What the reader would refuse as too large is not written.
    const QString ampersands(210 * 1024, u'&');
    const QString tooLarge =
        QStringLiteral("The file would be larger than 1024 KiB, more than the program reads back, so it was not saved");
    QTest::newRow("access: too large to read back") << Which::Access << ampersands << tooLarge;
    QTest::newRow("comm: too large to read back") << Which::Comm << ampersands << tooLarge;
    QTest::newRow("program: too large to read back") << Which::Program << ampersands << tooLarge;
}

void TestXmlFiles::writersRefuseWhatXmlCannotCarry() {
    QFETCH(Which, which);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TestUtil::ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("file.xml"));
    // A good file first: a refused save must leave it byte for byte.
    QString readBack;
    QString error;
    QVERIFY2(saveValue(which, path, QStringLiteral("before"), &readBack, &error), qPrintable(error));
    const QByteArray before = TestUtil::readFile(path);

    const bool saved = saveValue(which, path, text, &readBack, &error);
    if (message.isEmpty()) {
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(readBack, text);
    } else {
        QVERIFY(!saved);
        QCOMPARE(error, message);
        QCOMPARE(TestUtil::readFile(path), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.xml")});
    }
}

void TestXmlFiles::readersTakeEveryTextForm_data() {
    QTest::addColumn<QByteArray>("form"); // the value 10 written in one form
    QTest::newRow("plain") << QByteArray("10");
    QTest::newRow("CDATA") << QByteArray("<![CDATA[10]]>");
    QTest::newRow("character references") << QByteArray("&#49;&#x30;");
    QTest::newRow("text and CDATA") << QByteArray("1<![CDATA[0]]>");
    QTest::newRow("CDATA, comment, reference") << QByteArray("<![CDATA[1]]><!-- x -->&#48;");
}

void TestXmlFiles::readersTakeEveryTextForm() {
    QFETCH(QByteArray, form);

    CommSettings settings;
    QVERIFY(CommSettings::fromXml("<Par_Gen><Ethernet_IP1>" + form + "</Ethernet_IP1></Par_Gen>", &settings,
                                  nullptr));
    QCOMPARE(settings.ip[0], QStringLiteral("10"));

    const ProgramSettings program = ProgramSettings::fromXml("<Conf_Settings><lastipadd><ipaddress>" + form +
                                                             "</ipaddress></lastipadd></Conf_Settings>");
    QCOMPARE(program.deviceAddress, QStringLiteral("10"));

    // Attributes hold no CDATA; their references and the entity references still give the text.
    QByteArray row = "<COBID><row ManufacturerID=\"&#49;&#x30;\" Address=\"a&amp;b\"";
    for (const QString &name : accessAttributeNames().mid(AccessVersion))
        row += ' ' + name.toLatin1() + "=\"\"";
    QList<AccessRow> rows;
    QVERIFY(accessListFromXml(row + "/></COBID>", &rows, nullptr));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][AccessManufacturerId], QStringLiteral("10"));
    QCOMPARE(rows[0][AccessAddress], QStringLiteral("a&b"));
}

void TestXmlFiles::parseErrorPosition_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // the end of the error text; empty: the file parses
    QTest::newRow("Windows-1252 byte on line 3")
        << QByteArray("<Par_Gen>\n<Ethernet_IP1>10</Ethernet_IP1>\n<Ethernet_PORT>1\xE9</Ethernet_PORT>\n"
                      "</Par_Gen>")
        << "Byte 0xE9 is not valid UTF-8 (save the file as UTF-8, or add an encoding declaration) "
           "(line 3, column 17)";
    QTest::newRow("counted in characters, not bytes")
        << QByteArray("<a>\n\xC3\xA9\xC3\xA9\x80</a>")
        << "Byte 0x80 is not valid UTF-8 (save the file as UTF-8, or add an encoding declaration) "
           "(line 2, column 3)";
    QTest::newRow("overlong form") << QByteArray("<a>\xC0\xAF</a>")
                                   << "Byte 0xC0 is not valid UTF-8 (save the file as UTF-8, or add an "
                                      "encoding declaration) (line 1, column 4)";
    QTest::newRow("not well-formed on line 3")
        << QByteArray("<a>\n<b>x</b>\n<c></d></a>") << "(line 3, column 7)";
    QTest::newRow("declared Windows-1252")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>1\xE9</a>") << "";
}

void TestXmlFiles::parseErrorPosition() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QDomDocument doc;
    QString error;
    const bool parsed = XmlFile::parse(bytes, doc, &error);
    QCOMPARE(parsed, message.isEmpty());
    QVERIFY2(message.isEmpty() || error.endsWith(message), qPrintable(error));
}

// A file that declares Windows-1252 reads the same whatever Qt was built with: the program decodes
// it, the streaming reader and the document tree alike, the bytes 0x80 to 0x9F included.
void TestXmlFiles::declaredWindows1252_data() {
    QTest::addColumn<QByteArray>("declaration");
    QTest::newRow("windows-1252") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
    QTest::newRow("name in capitals, single quotes") << QByteArray("<?xml version='1.0' encoding='Windows-1252'?>");
    QTest::newRow("cp1252") << QByteArray("<?xml version=\"1.0\" encoding=\"cp1252\"?>");
}

void TestXmlFiles::declaredWindows1252() {
    QFETCH(QByteArray, declaration);
    const QByteArray bytes = declaration + "<Par_Gen><Ethernet_IP1>\x80 \x82\x8A\x9F \xE9\x81</Ethernet_IP1></Par_Gen>";
    const QString expected = QString::fromUtf8("\u20AC \u201A\u0160\u0178 \u00E9") + QChar(0x81);
    XmlNodeReader reader(bytes);
    QString read;
    for (XmlNodeReader::Node node = reader.next(); node != XmlNodeReader::End; node = reader.next()) {
        QVERIFY2(node != XmlNodeReader::Error, qPrintable(reader.errorString()));
        if (node == XmlNodeReader::Text)
            read += reader.text();
    }
    QCOMPARE(read, expected);
    QString error;
    QDomDocument doc;
    QVERIFY2(XmlFile::parse(bytes, doc, &error), qPrintable(error));
    QCOMPARE(doc.documentElement().firstChildElement().text(), expected);
}

void TestXmlFiles::sizeLimit_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the limit") << XmlFile::MaxFileSize << true;
    QTest::newRow("one byte over") << XmlFile::MaxFileSize + 1 << false;
}

// A file over the limit is refused before it is read whole: the configuration readers say why,
// the settings fall back to their defaults.
void TestXmlFiles::sizeLimit() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // A file of exactly `size` bytes: `start`, a comment that fills it up, `end`.
    const auto padded = [size](const QByteArray &start, const QByteArray &end) {
        return start + "<!-- " + QByteArray(size - start.size() - end.size() - 9, 'x') + " -->" + end;
    };
    TestUtil::ProgramFolder folder;
    folder.write(QStringLiteral("ParGen.xml"),
                 padded("<ParGen><Ethernet_PORT>4711</Ethernet_PORT>", "</ParGen>"));
    QCOMPARE(qint64(folder.read(QStringLiteral("ParGen.xml")).size()), size);
    CommSettings settings;
    QString error;
    QCOMPARE(CommSettings::read(folder.file(QStringLiteral("ParGen.xml")), &settings, &error), read);
    QCOMPARE(settings.port, read ? QStringLiteral("4711") : CommSettings().port);
    QCOMPARE(error.contains(QLatin1String("larger than 1024 KiB")), !read);

    folder.write(
        QStringLiteral("Oxlen.xml"),
        padded("<Conf_Settings><lastlang><language>Deutsch</language></lastlang>", "</Conf_Settings>"));
    QCOMPARE(ProgramSettings::read(folder.file(QStringLiteral("Oxlen.xml"))).language,
             read ? QStringLiteral("Deutsch") : ProgramSettings().language);
}

void TestXmlFiles::deviceIsRefused() {
    // A device is no file: it is refused before a byte of it is read.
    if (!QFile::exists(QStringLiteral("/dev/zero")))
        QSKIP("no /dev/zero here");
    QDomDocument doc;
    QString error;
    QVERIFY(!XmlFile::load(QStringLiteral("/dev/zero"), doc, &error));
    QVERIFY2(error.contains(QLatin1String("not a regular file")), qPrintable(error));
}

void TestXmlFiles::documentTypeRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("position");
    // Each entity ten of the one before: the last would be 10^9 characters, from 400 bytes.
    QByteArray entities = "<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int i = 1; i <= 8; ++i)
        entities += "<!ENTITY e" + QByteArray::number(i) + " \"" +
                    ("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    const QByteArray expansion = "<!DOCTYPE Root [" + entities + "]>";
    QTest::newRow("entity expansion")
        << expansion + "\n<Root><Ethernet_IP1>&e8;</Ethernet_IP1><row Mnemonic=\"&e8;\"/></Root>"
        << QStringLiteral("(line 1, column %1)").arg(expansion.size());
    // Default attributes give a row a key that the file does not show.
    const QByteArray defaults = "<?xml version=\"1.0\"?>\n<!DOCTYPE COBID [\n<!ATTLIST row KeyEnable CDATA \"Y\" "
                                "Key1 CDATA \"0x11\">\n]>";
    QTest::newRow("default attributes")
        << defaults + "\n<COBID><row Enable=\"Y\" ManufacturerID=\"0x2C2D\" Address=\"1\" Version=\"1\" "
                      "DeviceType=\"7\"/></COBID>"
        << QStringLiteral("(line 4, column 2)");
    QTest::newRow("bare document type") << QByteArray("<!DOCTYPE Root>\n<Root/>") << "(line 1, column 15)";
}

// A document type declaration is refused where the parser meets it (the position of its end), by every
// reader: what it declares is never obeyed.
void TestXmlFiles::documentTypeRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, position);
    const QString message =
        QStringLiteral("The file holds a document type declaration, which is not accepted ") + position;
    CommSettings settings;
    QString error;
    QVERIFY(!CommSettings::fromXml(bytes, &settings, &error));
    QCOMPARE(error, message);
    QList<AccessRow> rows;
    QVERIFY(!accessListFromXml(bytes, &rows, &error));
    QCOMPARE(error, message);
    QVERIFY(rows.isEmpty());
    // The settings file gives its defaults, as for any file it cannot read.
    QVERIFY(ProgramSettings::fromXml(bytes) == ProgramSettings());
}

// The check of a configuration says that its access list is refused, instead of nothing.
void TestXmlFiles::checkNamesDocumentType() {
    TestUtil::CurrentConfiguration current;
    TestUtil::writeFile(current.ctx.paths.accessFile(),
                        "<!DOCTYPE COBID [<!ATTLIST row KeyEnable CDATA \"Y\">]><COBID><row Enable=\"Y\" "
                        "ManufacturerID=\"0x2C2D\" Address=\"1\" Version=\"1\" DeviceType=\"7\"/></COBID>");
    const TestUtil::RunResult r = TestUtil::runCli({"check", current.ctx.paths.projectDir});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains("wMBus_Access.xml") && r.out.contains("document type declaration"), r.out.constData());
}

// The reader opens exactly the file named, gives its bytes whatever the array held before, and
// reports with QFile's words.
void TestXmlFiles::readBoundedNamesAndBytes_data() {
    QTest::addColumn<QString>("name"); // below the test's folder; "/..." as it stands
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // The system's words for a missing file.
#ifdef Q_OS_WIN
    const QString missing = QStringLiteral("File not found.");
    const QString noName = missing;
#else
    const QString missing = QStringLiteral("No such file or directory");
    const QString noName = QStringLiteral("No file name specified");
#endif
    // clang-format off
    QTest::newRow("file") << "a.xml" << QByteArray("<a/>") << QString();
    QTest::newRow("name beyond ASCII") << QString::fromUtf8("\xC3\xA9t\xC3\xA9.xml") << QByteArray("<b/>") << QString();
    QTest::newRow("empty file") << "empty.xml" << QByteArray() << QString();
    QTest::newRow("missing") << "none.xml" << QByteArray() << missing;
    QTest::newRow("folder") << "folder" << QByteArray() << "file to open is a directory";
    QTest::newRow("0 in the name") << QStringLiteral("a.xml") + QChar(0) + QStringLiteral("x") << QByteArray() << missing;
    QTest::newRow("no name") << "/" << QByteArray() << noName;
    // clang-format on
}

void TestXmlFiles::readBoundedNamesAndBytes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    TestUtil::ProgramFolder folder;
    folder.write(QStringLiteral("a.xml"), "<a/>");
    folder.write(QString::fromUtf8("\xC3\xA9t\xC3\xA9.xml"), "<b/>");
    folder.write(QStringLiteral("empty.xml"), QByteArray());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    const QString path = name == QLatin1String("/") ? QString() : folder.file(name);

    // An array that held a longer file before, as a kept buffer does.
    QByteArray read(4096, 'x');
    QString reason;
    QCOMPARE(XmlFile::readBounded(path, &read, &reason), error.isEmpty());
    QCOMPARE(reason, error);
    if (error.isEmpty())
        QCOMPARE(read, bytes);
}

// A file that may rightly be missing is absent only when no entry of that name exists: a dangling or
// looping link, a folder or a file without permission is an error, named by readPresentNamed(). The
// row without permission skips as root (TestUtil::runningAsRoot()).
void TestXmlFiles::absentOnlyWithoutAnEntry_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("absent");
    QTest::addColumn<QString>("error"); // a part of the reason; empty: read
    QTest::newRow("absent") << "absent" << true << "";
    QTest::newRow("file") << "file" << false << "";
    QTest::newRow("link to a file") << "link" << false << "";
    QTest::newRow("dangling link") << "dangling" << false << "a symbolic link to ";
    QTest::newRow("link loop") << "loop" << false << qt_error_string(ELOOP);
    QTest::newRow("folder") << "folder" << false << "file to open is a directory";
    QTest::newRow("no permission") << "permission" << false << qt_error_string(EACCES);
    QTest::newRow("folder above missing") << "deeper" << true << "";
}

void TestXmlFiles::absentOnlyWithoutAnEntry() {
    QFETCH(QString, shape);
    QFETCH(bool, absent);
    QFETCH(QString, error);
    TestUtil::ProgramFolder folder;
    QString path = folder.file(QStringLiteral("ParGen.xml"));
    folder.write(QStringLiteral("target.xml"), "<a/>");
    if (shape == QLatin1String("file")) {
        folder.write(QStringLiteral("ParGen.xml"), "<a/>");
    } else if (shape == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (shape == QLatin1String("deeper")) {
        path = folder.file(QStringLiteral("gone/ParGen.xml"));
    } else if (shape == QLatin1String("permission")) {
        if (TestUtil::runningAsRoot())
            QSKIP("root reads a file without permissions");
        TALVEN_SKIP_ON_WINDOWS("no mode keeps the owner from reading");
        folder.write(QStringLiteral("ParGen.xml"), "<a/>");
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    } else if (shape != QLatin1String("absent")) {
        TALVEN_SKIP_ON_WINDOWS("QFile::link makes a shortcut, not a link the file functions follow");
        const QString target = shape == QLatin1String("link")       ? folder.file(QStringLiteral("target.xml"))
                               : shape == QLatin1String("dangling") ? folder.file(QStringLiteral("gone.xml"))
                                                                    : QStringLiteral("ParGen.xml");
        QVERIFY(QFile::link(target, path));
    }
    QCOMPARE(XmlFile::isAbsent(path), absent);
    QByteArray bytes("kept from before");
    bool isAbsent = !absent;
    QString reason;
    QCOMPARE(XmlFile::readPresent(path, &bytes, &isAbsent, &reason), error.isEmpty());
    QVERIFY2(reason.contains(error), qPrintable(reason));
    if (error.isEmpty()) {
        QCOMPARE(reason, QString());
        QCOMPARE(isAbsent, absent);
        QCOMPARE(bytes, absent ? QByteArray() : QByteArray("<a/>"));
    } else {
        QCOMPARE(isAbsent, false);
        QString named;
        QVERIFY(!XmlFile::readPresentNamed(path, &bytes, &isAbsent, &named));
        QCOMPARE(named, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    }
    if (shape == QLatin1String("dangling"))
        QVERIFY2(reason.contains(QDir::toNativeSeparators(folder.file(QStringLiteral("gone.xml")))), qPrintable(reason));
    if (shape == QLatin1String("permission"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

QTEST_GUILESS_MAIN(TestXmlFiles)
#include "tst_xmlfiles.moc"
