#include "tests/support/LocalHttpServer.h"
#include "base/ProductInfo.h"
#include "releasecheck/PeriodicVersionCheck.h"
#include "releasecheck/VersionCheck.h"
#include "releasecheck/VersionClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include "tests/support/TestUtil.h"

#include <QtTest>

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void convVersion_data();
    void convVersion();
    void replies_data();
    void replies();
    void requestHeadersAndNoCookies();
    void connectionRefused();
    void silentServerEndsByTimeout();
    void endlessReplyIsCapped();
    void periodicCheck();
    void switchingKeepsCountdownAndInterval();
};

void TestVersionCheck::convVersion_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // clang-format off
    QTest::newRow("reply form")        << "VER. 1.105"     << 1105;
    QTest::newRow("own version")       << "1.104"          << 1104;
    QTest::newRow("other word")        << "Release 1.200"  << 1200;
    QTest::newRow("point not checked") << "VER. 1x105"     << 1105;
    QTest::newRow("trailing blanks")   << "VER. 1.105 \r\n" << 1105;
    QTest::newRow("too short")         << "VER. 1.2"       << -1;
    QTest::newRow("two digits first")  << "VER. 10.000"    << -1;
    QTest::newRow("letters")           << "VER. a.bcd"     << -1;
    QTest::newRow("empty")             << ""               << -1;
    // clang-format on
}

void TestVersionCheck::convVersion() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(VersionCheck::versionNumber(text), number);
}

// Every reply case goes through the real client and a real server on 127.0.0.1.
void TestVersionCheck::replies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("newer");
    const QByteArray none;
    // clang-format off
    QTest::newRow("newer")            << 200 << QByteArray("VER. 1.105")     << none << "VER. 1.105"     << true;
    QTest::newRow("same")             << 200 << QByteArray("VER. " TALVEN_VERSION)     << none << "VER. " TALVEN_VERSION     << false;
    QTest::newRow("unknown version")  << 200 << QByteArray("ver. 0.000\r\n") << none << "ver. 0.000\r\n" << false;
    QTest::newRow("too short")        << 200 << QByteArray("VER. 1.2")       << none << "VER. 1.2"       << false;
    QTest::newRow("two digits first") << 200 << QByteArray("VER. 10.000")    << none << "VER. 10.000"    << false;
    QTest::newRow("other word")       << 200 << QByteArray("Release 1.200")  << none << "Release 1.200"  << true;
    QTest::newRow("html page")        << 200 << QByteArray("<!DOCTYPE html><p>VER. 1.105</p>") << none
                                      << "<!DOCTYPE html><p>VER. 1.105</p>" << false;
    QTest::newRow("server error")     << 500 << QByteArray("VER. 1.105")     << none << ""               << false;
    QTest::newRow("redirection")      << 302 << QByteArray("VER. 1.105")
                                      << QByteArray("Location: /elsewhere\r\n") << "" << false;
    // clang-format on
}

void TestVersionCheck::replies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headers);
    QFETCH(QString, reply);
    QFETCH(bool, newer);

    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(status, body, headers);
    VersionClient client;
    client.setBaseUrl(server.baseUrl());
    QSignalSpy spy(&client, &VersionClient::checked);
    QVERIFY(client.checkVersion());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.first().first().toBool(), newer);
    QCOMPARE(client.lastReply(), reply);
    QVERIFY(!client.isBusy());
    QCOMPARE(server.requests.size(), 1); // a redirection is not followed
}

void TestVersionCheck::requestHeadersAndNoCookies() {
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, "VER. " TALVEN_VERSION, "Set-Cookie: session=abc; Path=/\r\n");
    VersionClient client;
    client.setBaseUrl(server.baseUrl());
    QSignalSpy spy(&client, &VersionClient::checked);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(client.checkVersion());
        QVERIFY(spy.wait(10000));
    }
    QCOMPARE(server.requests.size(), 2);
    for (const QByteArray &request : std::as_const(server.requests)) {
        QVERIFY2(request.startsWith("GET /home/download/GetversionSW.asp?nomesw=TalvenCfg HTTP/1.1\r\n"),
                 request.constData());
        const QByteArray lower = request.toLower();
        QVERIFY(lower.contains("\r\naccept: " + VersionClient::AcceptHeader.toLower() + "\r\n"));
        QVERIFY(lower.contains("\r\nuser-agent: " + VersionClient::UserAgent.toLower() + "\r\n"));
        QVERIFY2(!lower.contains("\r\ncookie:"), request.constData());
    }
    // A second query is refused while one runs.
    QVERIFY(client.checkVersion());
    QVERIFY(!client.checkVersion());
    QVERIFY(spy.wait(10000));
}

void TestVersionCheck::connectionRefused() {
    quint16 port = 0;
    {
        LocalHttpServer closed;
        QVERIFY(closed.start());
        port = closed.serverPort();
    }
    VersionClient client;
    client.setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    QSignalSpy spy(&client, &VersionClient::checked);
    QVERIFY(client.checkVersion());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.first().first().toBool(), false);
    QVERIFY(client.lastReply().isEmpty());
}

void TestVersionCheck::silentServerEndsByTimeout() {
    LocalHttpServer server;
    QVERIFY(server.start());
    server.mode = LocalHttpServer::NeverAnswer;
    VersionClient client;
    client.setBaseUrl(server.baseUrl());
    client.setTimeout(1000);
    QSignalSpy spy(&client, &VersionClient::checked);

    // The event loop keeps turning while the query waits: a heartbeat keeps ticking, its longest
    // stall far below the time-out (a query that blocked would stall it for the whole second).
    int beats = 0;
    qint64 lastBeat = 0;
    qint64 longestStall = 0;
    QElapsedTimer elapsed;
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, this, [&] {
        ++beats;
        longestStall = qMax(longestStall, elapsed.elapsed() - lastBeat);
        lastBeat = elapsed.elapsed();
    });
    heartbeat.start(20);
    elapsed.start();
    QVERIFY(client.checkVersion());
    QVERIFY(spy.wait(30000));
    const qint64 waited = elapsed.elapsed();
    QVERIFY2(waited >= 900, qPrintable(QString::number(waited))); // it ended by its time-out
    QCOMPARE(spy.first().first().toBool(), false);
    QVERIFY(client.lastReply().isEmpty());
    longestStall = qMax(longestStall, waited - lastBeat);
    QVERIFY2(beats >= 1 && longestStall < 750,
             qPrintable(QStringLiteral("%1 beats, longest stall %2 ms").arg(beats).arg(longestStall)));
    QCOMPARE(VersionClient::DefaultTimeoutMs, 15000);
}

void TestVersionCheck::endlessReplyIsCapped() {
    TALVEN_SKIP_UNDER_WINE("its loopback hands an endless reply over too slowly for the cap to be reached in time");
    LocalHttpServer server;
    QVERIFY(server.start());
    server.mode = LocalHttpServer::Endless;
    VersionClient client;
    client.setBaseUrl(server.baseUrl());
    QSignalSpy spy(&client, &VersionClient::checked);
    QVERIFY(client.checkVersion());
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.first().first().toBool(), false);
    QVERIFY(client.lastReply().isEmpty());
    QVERIFY(server.bytesSent > VersionClient::MaxReplyBytes);
}

void TestVersionCheck::periodicCheck() {
    LocalHttpServer server;
    QVERIFY(server.start());
    server.answer(200, "VER. 1.105");
    QTimer timer;
    VersionClient client;
    client.setBaseUrl(server.baseUrl());
    PeriodicVersionCheck check(timer, client);
    QSignalSpy notice(&check, &PeriodicVersionCheck::noticeChanged);
    QCOMPARE(timer.interval(), 60000);
    QVERIFY(!timer.isActive());

    // The timer's own timeout runs the check; the interval is shortened here only to see it fire.
    check.setTimerWanted(true);
    QVERIFY(timer.isActive());
    timer.setInterval(10);
    QVERIFY(notice.wait(10000));
    QCOMPARE(notice.last().first().toBool(), true);
    QCOMPARE(timer.interval(), 7200000);
    QVERIFY(timer.isActive());

    // A later check that finds nothing newer hides the notice; one that fails does too.
    server.answer(200, "VER. " TALVEN_VERSION);
    check.checkNow();
    QVERIFY(check.isChecking());
    QVERIFY(!timer.isActive()); // off while the check runs
    QVERIFY(notice.wait(10000));
    QCOMPARE(notice.last().first().toBool(), false);
    server.answer(500, "VER. 1.105");
    check.checkNow();
    QVERIFY(notice.wait(10000));
    QCOMPARE(notice.last().first().toBool(), false);

    // Switched off while a check runs: the timer stays off afterwards.
    server.answer(200, "VER. 1.105");
    check.checkNow();
    check.setTimerWanted(false);
    QVERIFY(notice.wait(10000));
    QVERIFY(!timer.isActive());
}

void TestVersionCheck::switchingKeepsCountdownAndInterval() {
    QTimer timer;
    // Precise, so that its countdown is seen to the millisecond (a coarse minute-long one is
    // rounded to whole seconds): a few milliseconds show it running down.
    timer.setTimerType(Qt::PreciseTimer);
    VersionClient client;
    PeriodicVersionCheck check(timer, client);
    check.setTimerWanted(true);
    QCOMPARE(timer.interval(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(timer.remainingTime() < 59990, 30000);
    const int before = timer.remainingTime();
    check.setTimerWanted(true); // already running: the countdown goes on, it does not restart
    QVERIFY2(timer.remainingTime() <= before, qPrintable(QString::number(timer.remainingTime())));
    check.setTimerWanted(false);
    QVERIFY(!timer.isActive());
    timer.setInterval(7200000); // as after the first check
    check.setTimerWanted(true);
    QCOMPARE(timer.interval(), 7200000);
    QVERIFY(timer.isActive());
}

QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
