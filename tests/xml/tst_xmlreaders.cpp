// The streaming readers of ParGen.xml, wMBus_Access.xml and Oxlen.xml against the document-tree
// readers kept as their oracle: the same bytes give the same values, rows, image, messages and
// check warnings; Oxlen.xml is written to the same bytes as the document tree wrote it.
#include "xml/XmlFile.h"
#include "xml/XmlNodeReader.h"
#include "checks/ConfigWarnings.h"
#include "image/ImageLoader.h"
#include "image/ImageWriter.h"
#include "meters/WrittenAccessRows.h"
#include "tests/oracle/DomReaders.h"

#include <QtTest>

class TestXmlReaders : public QObject {
    Q_OBJECT
private slots:
    void sameAsTree_data();
    void sameAsTree();
    void writtenFilesAreScannedDirectly();
    void writtenAccessRowsAsTree_data();
    void writtenAccessRowsAsTree();
    void settingsWrittenAsTree_data();
    void settingsWrittenAsTree();
    void unknownAttributesInFileOrder();
};

namespace {

const QByteArray Keyed = " ManufacturerID=\"0x2C2D\" Address=\" 12345678\" Version=\"$1\" DeviceType=\"7\" "
                         "Key1=\"1\" Key2=\"2\" Key3=\"3\" Key4=\"4\" Key5=\"5\" Key6=\"6\" Key7=\"7\" "
                         "Key8=\"8\" Key9=\"9\" Key10=\"10\" Key11=\"11\" Key12=\"12\" Key13=\"13\" "
                         "Key14=\"14\" Key15=\"15\" Key16=\"0xFF\" KeyEnable=\"y\" Mnemonic=\"a&amp;b\"";

QByteArray imageBytes(const DeviceImage &image) {
    ImageBuffer buffer;
    writeAccessEntries(image, buffer);
    writeParameters(image, buffer);
    return buffer.bytes();
}

} // namespace

void TestXmlReaders::sameAsTree_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray comm = "<Ethernet_IP1>10</Ethernet_IP1><Ethernet_PORT>0x10</Ethernet_PORT>"
                            "<Ethernet_EN_GAT>1</Ethernet_EN_GAT><wMBus_RSSI>1</wMBus_RSSI>";
    const QByteArray oxlen = "<lastipadd><ipaddress>10.0.0.1</ipaddress></lastipadd>"
                             "<lastinternet><enable_internet>1</enable_internet></lastinternet>";
    const QByteArray row = "<row Enable=\"Y\"" + Keyed + "/>";
    // Each document is read by every reader: a ParGen, an access list and an Oxlen in one.
    QTest::newRow("written shapes") << "<Root>" + comm + oxlen + row + "</Root><!--SW_VERSION = " TALVEN_VERSION "-->";
    // wM-Bus Access's remembered size and columns: whole, and each way of not being a length.
    QTest::newRow("window size remembered")
        << QByteArray("<Root><lastaccess><width>1100</width><height>0847</height>"
                      "<columns>35,50,120</columns></lastaccess></Root>");
    QTest::newRow("window size not lengths")
        << QByteArray("<Root><lastaccess><width>+5</width><height>100001</height>"
                      "<columns>35,,120</columns></lastaccess></Root>");
    QTest::newRow("window size half there")
        << QByteArray("<Root><lastaccess><height> 7</height><columns></columns></lastaccess></Root>");
    QTest::newRow("declaration first") << "<?xml version=\"1.0\"?><Root>" + comm + row + "</Root>";
    QTest::newRow("comment first") << "<!-- c --><Root>" + comm + row + "</Root>";
    QTest::newRow("processing instruction first") << "<?pi x?><Root>" + comm + oxlen + "</Root>";
    QTest::newRow("document type first") << "<!DOCTYPE Root><Root>" + comm + row + "</Root>";
    QTest::newRow("declaration, blank, document type")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE Root>\n<Root>" + comm + "</Root>";
    QTest::newRow("internal entity")
        << "<!DOCTYPE Root [<!ENTITY e \"10\">]><Root><Ethernet_IP1>&e;</Ethernet_IP1>"
           "<row Enable=\"&e;\"" +
               Keyed + "/></Root>";
    QTest::newRow("entity with markup") << QByteArray(
        "<!DOCTYPE Root [<!ENTITY e \"<x/>\">]><Root><Ethernet_IP1>&e;</Ethernet_IP1>&e;</Root>");
    QTest::newRow("external entity") << QByteArray(
        "<!DOCTYPE Root [<!ENTITY e SYSTEM \"x\">]><Root><Ethernet_IP1>&e;</Ethernet_IP1></Root>");
    QTest::newRow("blank and no-break space texts")
        << QByteArray("<Root>\n \t<Ethernet_IP1> </Ethernet_IP1><Ethernet_IP2>\xC2\xA0</Ethernet_IP2>"
                      "<Ethernet_IP3><![CDATA[ ]]>x</Ethernet_IP3>\xC2\xA0&#32;</Root>");
    QTest::newRow("empty CDATA as a row") << QByteArray("<COBID><![CDATA[]]></COBID>");
    QTest::newRow("text split by comments and CDATA")
        << QByteArray("<Root><Ethernet_IP1> 1<!--c--> <?p?>0 <![CDATA[<]]>&amp;&#10;</Ethernet_IP1></Root>");
    QTest::newRow("element that holds an element")
        << QByteArray("<Root><Ethernet_IP1>1<b/></Ethernet_IP1><Ethernet_IP1>2</Ethernet_IP1>"
                      "<lastlang><language><b/></language><language>x</language></lastlang></Root>");
    QTest::newRow("second of a name ignored") << QByteArray(
        "<Root><lastipadd/><lastipadd><ipaddress>1</ipaddress></lastipadd><wMBus_Len>1</wMBus_Len>"
        "<wMBus_Len>0</wMBus_Len></Root>");
    QTest::newRow("rows of every kind") << "<COBID>" + row + "text<!--c--><?p?>" + row + "</COBID>";
    QTest::newRow("row without attributes") << QByteArray("<COBID><x/></COBID>");
    QTest::newRow("switched-off rows")
        << "<COBID><row Enable=\"N\"/><row Enable=\"n\"" + Keyed + "/></COBID>";
    QTest::newRow("not a number") << QByteArray("<COBID><row ManufacturerID=\"x\"") + Keyed.mid(24) +
                                         "/></COBID>";
    QTest::newRow("40 rows") << "<COBID>" + row.repeated(40) + "</COBID>";
    QTest::newRow("33 switched on") << "<COBID>" + row.repeated(33) + "</COBID>";
    QTest::newRow("namespace prefixes") << "<p:Root xmlns:q=\"u\"><q:row " + Keyed + "/></p:Root>";
    QTest::newRow("error after a bad row") << "<COBID><row/>" + row + "<a></b></COBID>";
    QTest::newRow("error at the end") << "<Root>" + comm + "</Root><x/>";
    QTest::newRow("premature end") << "<Root>" + comm;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not UTF-8") << QByteArray("<Root><Ethernet_IP1>1\xE9</Ethernet_IP1></Root>");
    QTest::newRow("declared Latin-1") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root><Ethernet_IP1>\xE9</Ethernet_IP1></Root>");
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0R\0/\0>\0", 10);
    QTest::newRow("undeclared entity") << QByteArray("<Root>&e;</Root>");
    QTest::newRow("two document types") << QByteArray("<!DOCTYPE a><!DOCTYPE b><a/>");
    // Near the plain written form: each either scanned directly or left to the parser whole.
    QTest::newRow("duplicate attribute") << QByteArray("<COBID><row Key1=\"1\" Key1=\"2\"/></COBID>");
    QTest::newRow("attributes without a blank") << QByteArray("<COBID><row Key1=\"1\"Key2=\"2\"/></COBID>");
    QTest::newRow("tab and line feed in a value") << QByteArray("<COBID><row Mnemonic=\"a\tb\nc\"/></COBID>");
    QTest::newRow("carriage returns") << QByteArray("<Root>\r\n<Ethernet_IP1>1\r\n</Ethernet_IP1></Root>");
    QTest::newRow("]]> in text") << QByteArray("<Root><Ethernet_IP1>]]></Ethernet_IP1></Root>");
    QTest::newRow("-- in a comment") << QByteArray("<Root><!-- a -- b --></Root>");
    QTest::newRow("comment ending in -") << QByteArray("<Root><!-- a ---></Root>");
    QTest::newRow("second root") << QByteArray("<Root/><Root/>");
    QTest::newRow("text outside the root") << QByteArray("<Root/>x");
    QTest::newRow("unknown entity") << QByteArray("<Root><Ethernet_IP1>&nbsp;</Ethernet_IP1></Root>");
    QTest::newRow("end tag with blanks") << QByteArray("<Root ><Ethernet_IP1 >7</Ethernet_IP1\n></Root\t>");
    QTest::newRow("single quotes") << "<COBID><row Enable='\"Y\"'" + Keyed + "/></COBID>";
    QTest::newRow("mismatched end") << QByteArray("<Root><a></b></Root>");
    QTest::newRow("name with a colon") << QByteArray("<Root><p:Ethernet_IP1>1</p:Ethernet_IP1></Root>");
    QTest::newRow("blank before the root") << QByteArray(" \n<Root><Ethernet_IP1>1</Ethernet_IP1></Root>\n");
    QTest::newRow("xmlns attribute") << QByteArray("<COBID><row xmlns=\"u\" Enable=\"N\"/></COBID>");
    QTest::newRow("entities among plain text")
        << QByteArray("<Root><Ethernet_IP1> 1&amp;2]x&lt;3 4 </Ethernet_IP1><Ethernet_IP2>&gt;</Ethernet_IP2>"
                      "<Ethernet_IP3>]</Ethernet_IP3><Ethernet_IP4>a]]b</Ethernet_IP4></Root>");
    QTest::newRow("entities and the other quote in values")
        << "<COBID><row Enable='Y'" +
               QByteArray(Keyed).replace("\"a&amp;b\"", "'&quot;\"x&amp;&apos;&lt;&gt;y\"\x7F'") +
               "/></COBID>";
    QTest::newRow("control character near the end")
        << QByteArray("<Root><Ethernet_IP1>1</Ethernet_IP1>\x01</Root>");
    QTest::newRow("non-ASCII byte in a name")
        << QByteArray("<Root><Ethernet_IP1>1</Ethernet_IP1><a\xC3\xA9/></Root>");
}

void TestXmlReaders::sameAsTree() {
    QFETCH(QByteArray, bytes);
    const QString path = QStringLiteral("/configuration/file.xml");

    CommSettings streamed, tree;
    QString streamedError, treeError;
    QCOMPARE(CommSettings::fromXml(bytes, &streamed, &streamedError),
             DomReaders::commSettings(bytes, &tree, &treeError));
    QCOMPARE(streamedError, treeError);
    QVERIFY(streamed == tree);

    QList<AccessRow> streamedRows, treeRows;
    QCOMPARE(accessListFromXml(bytes, &streamedRows, &streamedError),
             DomReaders::accessList(bytes, &treeRows, &treeError));
    QCOMPARE(streamedError, treeError);
    QCOMPARE(streamedRows.size(), treeRows.size());
    QVERIFY(streamedRows == treeRows);

    QVERIFY(ProgramSettings::fromXml(bytes) == DomReaders::programSettings(bytes));

    DeviceImage streamedImage;
    resetImage(streamedImage);
    clearAccessEntries(streamedImage);
    DeviceImage treeImage = streamedImage;
    streamedError.clear();
    treeError.clear();
    const bool commRead = loadCommSettingsFrom(streamedImage, bytes, path, &streamedError);
    QCOMPARE(commRead, DomReaders::loadCommSettings(treeImage, bytes, path, &treeError));
    QCOMPARE(streamedError, treeError);
    const bool accessRead = loadAccessListFrom(streamedImage, bytes, path, &streamedError);
    QCOMPARE(accessRead, DomReaders::loadAccessList(treeImage, bytes, path, &treeError));
    QCOMPARE(streamedError, treeError);
    if (commRead && accessRead)
        QCOMPARE(imageBytes(streamedImage), imageBytes(treeImage));

    QCOMPARE(commSettingsWarnings(bytes), DomReaders::commSettingsWarnings(bytes));
    QCOMPARE(accessListWarnings(bytes), DomReaders::accessListWarnings(bytes));
}

// What the program writes takes the direct scan; a form it does not write goes to the parser.
void TestXmlReaders::writtenFilesAreScannedDirectly() {
    CommSettings settings;
    settings.companion[3] = QStringLiteral("a<b&c\"d'e");
    AccessRow row;
    row.fill(QStringLiteral(" 0x1 "));
    row[AccessMnemonic] = QStringLiteral("<&>\"'");
    const QList<AccessRow> rows(32, row);
    ProgramSettings program;
    program.projectName = QStringLiteral("a&b");
    for (const QByteArray &written : {settings.toXml(), accessListToXml(rows), program.toXml()}) {
        XmlNodeReader reader(written);
        QVERIFY2(reader.scannedDirectly(), written.constData());
        QVERIFY(reader.finish());
    }
    for (const QByteArray &other : {QByteArray("<?xml version=\"1.0\"?><a/>"), QByteArray("<a>\xC3\xA9</a>"),
                                    QByteArray("<a>&#49;</a>"), QByteArray("<a><![CDATA[1]]></a>"),
                                    QByteArray("<a>\r\n</a>"), QByteArray("<a></b>")}) {
        XmlNodeReader reader(other);
        QVERIFY2(!reader.scannedDirectly(), other.constData());
    }
}

// The access list in the form the program writes is read in one pass without the general reader;
// a file that is near that form but not in it goes to the general reader. Either way the rows, the
// image and the messages are the document tree's.
void TestXmlReaders::writtenAccessRowsAsTree_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("writtenForm");

    AccessRow odd;
    odd.fill(QStringLiteral(" 0x1 "));
    odd[AccessEnable] = QStringLiteral("Y");
    odd[AccessKeyEnable] = QStringLiteral("y");
    odd[AccessMnemonic] = QStringLiteral("it's 1, x") + QChar(0x7F);
    AccessRow empty;
    empty[AccessManufacturerId] = QStringLiteral("1");
    const QByteArray written = accessListToXml({odd, empty, odd});
    QVERIFY(written.endsWith("-->"));
    const QByteArray row = "<row Enable=\"Y\"" + QByteArray(Keyed).replace("a&amp;b", "m") + "/>";
    QVERIFY(WrittenAccessRows("<COBID>" + row + "</COBID>").isWrittenForm());
    // Bytes over raw data need not end in a 0, on which the one-pass scan relies.
    const QByteArray whole = "<COBID>" + row + "</COBID>>>";
    QVERIFY(!WrittenAccessRows(QByteArray::fromRawData(whole.constData(), whole.size() - 2)).isWrittenForm());

    // clang-format off
    QTest::newRow("as written") << written << true;
    QTest::newRow("> in a value") << QByteArray(row).replace("\"m\"", "\"a>b\"").prepend("<C>").append("</C>") << true;
    QTest::newRow("33 switched on") << "<COBID>" + row.repeated(33) + "</COBID>" << true;
    QTest::newRow("no rows") << QByteArray("<COBID/><!--v-->") << true;
    QTest::newRow("no rows, end tag") << QByteArray("<COBID>\n</COBID >\n") << true;
    QTest::newRow("blanks and comments around") << "<R>\n\t" + row + " \n" + row + "\n</R>\n<!-- a - b -->\t<!---->\n" << true;
    QTest::newRow("markup characters in a value") << QByteArray(written).replace("it's", "a&amp;b") << false;
    QTest::newRow("tab in a value") << QByteArray(row).replace("\"m\"", "\"a\tb\"").prepend("<C>").append("</C>") << false;
    QTest::newRow("not ASCII in a value") << QByteArray(row).replace("\"m\"", "\"\xC3\xA9\"").prepend("<C>").append("</C>") << false;
    QTest::newRow("control character in a value") << QByteArray(row).replace("\"m\"", QByteArray("\"\0\"", 3)).prepend("<C>").append("</C>") << false;
    QTest::newRow("columns in another order") << QByteArray(row).replace("Key1=\"1\" Key2=\"2\"", "Key2=\"2\" Key1=\"1\"").prepend("<C>").append("</C>") << false;
    QTest::newRow("attribute missing") << QByteArray(row).replace(" Version=\"$1\"", "").prepend("<C>").append("</C>") << false;
    QTest::newRow("attribute more") << QByteArray(row).replace("/>", " X=\"1\"/>").prepend("<C>").append("</C>") << false;
    QTest::newRow("longer name") << QByteArray(row).replace("Key16=", "Key16x=").prepend("<C>").append("</C>") << false;
    QTest::newRow("single quotes") << QByteArray(row).replace("\"m\"", "'m'").prepend("<C>").append("</C>") << false;
    QTest::newRow("two blanks") << QByteArray(row).replace(" Address", "  Address").prepend("<C>").append("</C>") << false;
    QTest::newRow("another element name") << QByteArray(row).replace("<row", "<rows").prepend("<C>").append("</C>") << false;
    QTest::newRow("row with content") << QByteArray(row).replace("/>", "><x/></row>").prepend("<C>").append("</C>") << false;
    QTest::newRow("comment in the root") << "<C><!--c-->" + row + "</C>" << false;
    QTest::newRow("text in the root") << "<C>" + row + "t</C>" << false;
    QTest::newRow("root with an attribute") << "<C a=\"1\">" + row + "</C>" << false;
    QTest::newRow("declaration first") << "<?xml version=\"1.0\"?><C>" + row + "</C>" << false;
    QTest::newRow("comment first") << "<!--c--><C>" + row + "</C>" << false;
    QTest::newRow("blank first") << " <C>" + row + "</C>" << false;
    QTest::newRow("carriage return between rows") << "<C>" + row + "\r\n" + row + "</C>" << false;
    QTest::newRow("mismatched end") << "<C>" + row + "</D>" << false;
    QTest::newRow("end cut") << "<C>" + row + "</C" << false;
    QTest::newRow("row cut") << "<C>" + row.left(row.size() - 1) << false;
    QTest::newRow("text after the root") << "<C>" + row + "</C>x" << false;
    QTest::newRow("second root") << "<C>" + row + "</C><C/>" << false;
    QTest::newRow("-- in a trailing comment") << "<C>" + row + "</C><!-- a -- b -->" << false;
    QTest::newRow("comment ending in -") << "<C>" + row + "</C><!-- a --->" << false;
    QTest::newRow("comment not closed") << "<C>" + row + "</C><!-- a" << false;
    QTest::newRow("not ASCII in a trailing comment") << "<C>" + row + "</C><!-- \xC3\xA9 -->" << false;
    // clang-format on
}

void TestXmlReaders::writtenAccessRowsAsTree() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, writtenForm);
    QCOMPARE(WrittenAccessRows(bytes).isWrittenForm(), writtenForm);

    QList<AccessRow> rows, treeRows;
    QString error, treeError;
    QCOMPARE(accessListFromXml(bytes, &rows, &error), DomReaders::accessList(bytes, &treeRows, &treeError));
    QCOMPARE(error, treeError);
    QVERIFY(rows == treeRows);

    const QString path = QStringLiteral("/configuration/wMBus_Access.xml");
    DeviceImage image;
    resetImage(image);
    clearAccessEntries(image);
    DeviceImage treeImage = image;
    error.clear();
    treeError.clear();
    const bool read = loadAccessListFrom(image, bytes, path, &error);
    QCOMPARE(read, DomReaders::loadAccessList(treeImage, bytes, path, &treeError));
    QCOMPARE(error, treeError);
    if (read)
        QCOMPARE(imageBytes(image), imageBytes(treeImage));
}

// Every text the settings can hold (the writer refuses the rest before writing) comes out as the
// document tree wrote it, byte for byte.
void TestXmlReaders::settingsWrittenAsTree_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readsBack"); // toCheckedXml() takes it (a text of blanks only reads as empty)
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("plain") << QStringLiteral("Plant 1") << true;
    QTest::newRow("markup characters") << QStringLiteral("a<b>c&d\"e'f") << true;
    QTest::newRow("]]> and its parts") << QStringLiteral("]]> ]> ]]]>> ]]") << true;
    QTest::newRow("references as text") << QStringLiteral("&amp; &#xd; &lt;") << true;
    QTest::newRow("line ends and tab") << QStringLiteral("a\r\nb\rc\nd\te") << true;
    QTest::newRow("blanks only") << QStringLiteral(" \t ") << false;
    QTest::newRow("beyond ASCII") << QString::fromUtf8(
                                         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xC2\xA0")
                                  << true;
}

void TestXmlReaders::settingsWrittenAsTree() {
    QFETCH(QString, text);
    QFETCH(bool, readsBack);
    QVERIFY(XmlFile::firstUnwritable(text) < 0);
    for (const bool flags : {false, true}) {
        ProgramSettings settings;
        settings.projectName = text;
        settings.deviceAddress = text + QStringLiteral("x");
        settings.language = QStringLiteral("<") + text;
        settings.internetEnabled = flags;
        settings.updateCheckEnabled = !flags;
        QCOMPARE(settings.toXml(), DomReaders::programSettingsXml(settings));
        QByteArray checked;
        QString error;
        QCOMPARE(settings.toCheckedXml(&checked, &error), readsBack);
        if (readsBack)
            QCOMPARE(checked, DomReaders::programSettingsXml(settings));
    }
}

// The tree kept attributes in an order of its own; the check names unknown ones in file order.
void TestXmlReaders::unknownAttributesInFileOrder() {
    const QByteArray bytes =
        "<COBID><row zeta=\"1\" Enable=\"Y\" alpha=\"2\" mid=\"3\"" + Keyed + "/></COBID>";
    const QStringList warnings = accessListWarnings(bytes);
    QCOMPARE(warnings.mid(0, 3), (QStringList{"row 1: unknown attribute \"zeta\" is ignored",
                                              "row 1: unknown attribute \"alpha\" is ignored",
                                              "row 1: unknown attribute \"mid\" is ignored"}));
    QStringList tree = DomReaders::accessListWarnings(bytes);
    QStringList sorted = warnings;
    tree.sort();
    sorted.sort();
    QCOMPARE(sorted, tree);
}

QTEST_GUILESS_MAIN(TestXmlReaders)
#include "tst_xmlreaders.moc"
