#include "comm/CommSettings.h"
#include "config/ConfigLock.h"
#include "history/HistoryJournal.h"
#include "history/KeyFingerprint.h"
#include "history/SettingsChanges.h"
#include "tests/support/TestUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

class TstHistoryJournal : public QObject {
    Q_OBJECT
private slots:
    void entriesComeBackAsWritten();
    void unreadableLinesAreCountedAndSkipped();
    void noJournalIsAnEmptyHistory();
    void aHugeJournalIsRefusedUnread();
    void whatIsNoRegularFileIsRefused_data();
    void whatIsNoRegularFileIsRefused();
    void theFingerprintNamesNoKey();
    void aSaveListsWhatChanged();
};

namespace {

KeyCheckRecord keyCheck() {
    KeyCheckRecord r;
    r.time = QDateTime(QDate(2027, 1, 2), QTime(9, 30), Qt::UTC);
    r.row = 3;
    r.meter = {0x2C2D, 0x12345678, 1, 7};
    r.keyFingerprint = QStringLiteral("0badf00d");
    r.verdict = QStringLiteral("correct");
    r.rssi = -71;
    r.radioMode = QStringLiteral("T1");
    r.reading = {QStringLiteral("volume"), QStringLiteral("123.456"), QStringLiteral("m³"), {}};
    return r;
}

} // namespace

void TstHistoryJournal::entriesComeBackAsWritten() {
    QTemporaryDir dir;
    const HistoryJournal journal(dir.path());
    UpdateRecord update;
    update.time = QDateTime(QDate(2027, 1, 2), QTime(10, 0), Qt::UTC);
    update.deviceAddress = QStringLiteral("127.0.0.1");
    update.options = {QStringLiteral("configuration")};
    update.verdict = QStringLiteral("failure");
    update.exitCode = 4;
    ListeningRecord listening;
    listening.receiver = QStringLiteral("iM871A on /dev/ttyUSB0");
    listening.mode = QStringLiteral("T1");
    listening.metersHeard = 2;
    listening.metersListed = 3;
    SaveRecord save;
    save.file = QStringLiteral("ParGen.xml");
    save.changes = {QStringLiteral("Ethernet_IP4")};
    QString error;
    QVERIFY2(journal.append(update.toJson(), &error), qPrintable(error));
    QVERIFY2(journal.record(keyCheck().toJson(), ConfigLock::CommandWait, &error), qPrintable(error));
    QVERIFY(journal.append(listening.toJson(), &error));
    QVERIFY(journal.append(save.toJson(), &error));
#if defined(Q_OS_UNIX) // Windows' files take the folder's rights
    // Owner-only: the meters' ids are the customer's business.
    QCOMPARE(QFile::permissions(journal.path()) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
#endif

    HistoryEntries entries;
    QVERIFY2(journal.read(&entries, &error), qPrintable(error));
    QCOMPARE(entries.unreadable, 0);
    QCOMPARE(entries.updates.size(), 1);
    QCOMPARE(entries.updates[0].exitCode, 4);
    QCOMPARE(entries.updates[0].time, update.time);
    QCOMPARE(entries.keyChecks.size(), 1);
    const KeyCheckRecord &check = entries.keyChecks[0];
    QCOMPARE(check.meter, keyCheck().meter);
    QCOMPARE(check.rssi, std::optional<int>(-71));
    QCOMPARE(check.reading.value, QStringLiteral("123.456"));
    QCOMPARE(entries.listening.size(), 1);
    QCOMPARE(entries.listening[0].metersHeard, 2);
    QCOMPARE(entries.saves.size(), 1);
    QCOMPARE(entries.saves[0].changes, save.changes);
    // One object a line.
    QCOMPARE(TestUtil::readFile(journal.path()).count('\n'), 4);
}

void TstHistoryJournal::unreadableLinesAreCountedAndSkipped() {
    QTemporaryDir dir;
    const HistoryJournal journal(dir.path());
    QString error;
    QVERIFY(journal.append(keyCheck().toJson(), &error));
    // A line torn by a crash, a line of no JSON, an object of no known kind, an array.
    TestUtil::appendFile(journal.path(), "{\"kind\":\"update\",\"ti\nnot json\n{\"kind\":\"?\"}\n[1]\n\n");
    QVERIFY(journal.append(keyCheck().toJson(), &error));
    HistoryEntries entries;
    QVERIFY(journal.read(&entries, &error));
    QCOMPARE(entries.keyChecks.size(), 2);
    QCOMPARE(entries.unreadable, 4);
}

void TstHistoryJournal::noJournalIsAnEmptyHistory() {
    QTemporaryDir dir;
    HistoryEntries entries;
    QString error;
    QVERIFY(HistoryJournal(dir.path()).read(&entries, &error));
    QVERIFY(entries.isEmpty());
    QCOMPARE(entries.unreadable, 0);
}

void TstHistoryJournal::aHugeJournalIsRefusedUnread() {
    QTemporaryDir dir;
    const HistoryJournal journal(dir.path());
    QFile file(journal.path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(100 * 1024 * 1024)); // sparse: 100 MB that are never read
    file.close();
    HistoryEntries entries;
    QString error;
    QVERIFY(!journal.read(&entries, &error));
    QVERIFY2(error.contains(QStringLiteral("larger than 16 MiB")), qPrintable(error));
    QVERIFY(error.contains(QDir::toNativeSeparators(journal.path())));
}

void TstHistoryJournal::whatIsNoRegularFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
#if defined(Q_OS_UNIX) // Windows has no pipe in a folder, and QFile::link makes a shortcut there
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link") << "link";
#endif
}

void TstHistoryJournal::whatIsNoRegularFileIsRefused() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const HistoryJournal journal(dir.path());
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    TestUtil::writeFile(target, keyCheck().toJson().isEmpty() ? QByteArray() : QByteArray("{}\n"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(HistoryJournal::fileName()));
#if defined(Q_OS_UNIX)
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(journal.path()).constData(), 0600), 0);
#endif
    else
        QVERIFY(QFile::link(target, journal.path()));
    HistoryEntries entries;
    QString error;
    QVERIFY(!journal.read(&entries, &error)); // never blocks on the pipe
    QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
    QVERIFY(!journal.append(keyCheck().toJson(), &error));
    QCOMPARE(TestUtil::readFile(target), QByteArray("{}\n")); // never written through a link
}

void TstHistoryJournal::theFingerprintNamesNoKey() {
    AesKey key{};
    for (int i = 0; i < 16; ++i)
        key[i] = quint8(0xA0 + i);
    // sha256 of the bytes a0..af, first four bytes.
    const QString fingerprint = keyFingerprint(key);
    QCOMPARE(fingerprint.size(), 8);
    QCOMPARE(fingerprint, QString::fromLatin1(QCryptographicHash::hash(
                                                  QByteArray(reinterpret_cast<const char *>(key.data()), 16),
                                                  QCryptographicHash::Sha256)
                                                  .toHex()
                                                  .left(8)));
    AccessRow row;
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessKeyEnable] = QStringLiteral("Y");
    for (int i = 0; i < 16; ++i)
        row[AccessKey1 + i] = QStringLiteral("0x%1").arg(0xA0 + i, 2, 16);
    QCOMPARE(rowKeyFingerprint(row), fingerprint);
    row[AccessKeyEnable] = QStringLiteral("N");
    QVERIFY(rowKeyFingerprint(row).isEmpty());
}

void TstHistoryJournal::aSaveListsWhatChanged() {
    CommSettings a;
    CommSettings b;
    b.ip[3] = QStringLiteral("77");
    b.rssiEnabled = !a.rssiEnabled;
    QByteArray before, after;
    QString error;
    QVERIFY(a.toCheckedXml(&before, &error));
    QVERIFY(b.toCheckedXml(&after, &error));
    QCOMPARE(commSettingsChanges(before, after),
             QStringList({QStringLiteral("wMBus_RSSI"), QStringLiteral("Ethernet_IP4")}));
    QVERIFY(commSettingsChanges(after, after).isEmpty());

    AccessRow row;
    row.fill(QStringLiteral("0x01"));
    row[AccessEnable] = QStringLiteral("Y");
    row[AccessKeyEnable] = QStringLiteral("Y");
    row[AccessMnemonic] = QStringLiteral("Flat 1");
    AccessRow keyed = row;
    keyed[AccessKey1 + 5] = QStringLiteral("0xEE");
    AccessRow renamed = row;
    renamed[AccessMnemonic] = QStringLiteral("Flat 2");
    const QStringList changes =
        accessListChanges(accessListToXml({row, row}), accessListToXml({row, keyed, renamed}));
    QCOMPARE(changes, QStringList({QStringLiteral("row 2 key"), QStringLiteral("row 3"),
                                   QStringLiteral("row 3 key")}));
    QVERIFY(!changes.join(u' ').contains(QStringLiteral("EE"))); // a key's bytes never
}

QTEST_GUILESS_MAIN(TstHistoryJournal)
#include "tst_historyjournal.moc"
