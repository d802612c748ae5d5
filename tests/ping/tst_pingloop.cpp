#include "ping/EchoClient.h"
#include "ping/PingLoop.h"

#include <QtTest>

#include <functional>

// An echo client without a network: a script says, for the time an echo is sent, whether and
// how soon it is answered; the test's clock moves on by that much.
class ScriptedEchoClient : public EchoClient {
public:
    struct Answer {
        bool answered = false;
        int latencyMs = ReceiveTimeoutMs;
    };
    using Script = std::function<Answer(qint64 sentAt)>;

    ScriptedEchoClient(Script script, QString failure, bool notAllowed = false)
        : m_script(std::move(script)), m_failure(failure) {
        setNotAllowed(notAllowed);
    }

    qint64 now = 0;
    QList<qint64> sentAt;

    bool send(const QString &, const QByteArray &, QString *error) override {
        if (!m_failure.isEmpty()) {
            if (error)
                *error = m_failure;
            return false;
        }
        sentAt << now;
        const Answer answer = m_script(now);
        const int bytes = answer.answered ? 36 : 0;
        const qint64 reportAt = now + (answer.answered ? answer.latencyMs : ReceiveTimeoutMs);
        QTimer::singleShot(0, this, [this, bytes, reportAt] {
            now = reportAt;
            emit replied(bytes);
        });
        return true;
    }
    void cancel() override {}

private:
    Script m_script;
    QString m_failure;
};

class TestPingLoop : public QObject {
    Q_OBJECT
private slots:
    void decisions_data();
    void decisions();
};

using Answer = ScriptedEchoClient::Answer;
Q_DECLARE_METATYPE(ScriptedEchoClient::Script)

void TestPingLoop::decisions_data() {
    QTest::addColumn<ScriptedEchoClient::Script>("script");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("echoes"); // -1: as many as fit in the 10 s
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("notAllowed"); // the client finds that the system allows no echo

    const auto always = [](qint64) { return Answer{true, 3}; };
    const auto never = [](qint64) { return Answer{}; };
    // Silent until the last echo that starts within the 10 s, which is answered after them.
    const auto lastOnly = [](qint64 at) { return at >= 9800 ? Answer{true, 300} : Answer{}; };
    // Answered at first, then silent: each report overwrites the one before.
    const auto firstOnly = [](qint64 at) { return at == 0 ? Answer{true, 3} : Answer{}; };
    const QString refused = QStringLiteral("No ICMP socket may be opened.");

    QTest::newRow("two answers") << ScriptedEchoClient::Script(always) << QString() << int(PingOutcome::Found)
                                 << 2 << QString() << false;
    QTest::newRow("silent host") << ScriptedEchoClient::Script(never) << QString()
                                 << int(PingOutcome::NotFound) << -1 << QString() << false;
    QTest::newRow("only the last echo answered")
        << ScriptedEchoClient::Script(lastOnly) << QString() << int(PingOutcome::Found) << -1 << QString() << false;
    QTest::newRow("answered once, then silent") << ScriptedEchoClient::Script(firstOnly) << QString()
                                                << int(PingOutcome::NotFound) << -1 << QString() << false;
    QTest::newRow("client fails") << ScriptedEchoClient::Script(never) << refused << int(PingOutcome::Failed)
                                  << 0 << refused << false;
    QTest::newRow("system allows no echo") << ScriptedEchoClient::Script(never) << refused
                                           << int(PingOutcome::NotAllowed) << 0 << refused << true;
}

void TestPingLoop::decisions() {
    QFETCH(ScriptedEchoClient::Script, script);
    QFETCH(QString, failure);
    QFETCH(int, outcome);
    QFETCH(int, echoes);
    QFETCH(QString, reason);
    QFETCH(bool, notAllowed);

    ScriptedEchoClient client(script, failure, notAllowed);
    PingLoop loop(&client, [&client] { return client.now; });
    QSignalSpy finished(&loop, &PingLoop::finished);
    loop.start(QStringLiteral("127.0.0.1"));
    QVERIFY(finished.size() == 1 || finished.wait(5000));

    QCOMPARE(finished.at(0).at(0).value<PingOutcome>(), PingOutcome(outcome));
    QCOMPARE(finished.at(0).at(1).toString(), reason);
    QVERIFY(!loop.isRunning());
    if (echoes >= 0) {
        QCOMPARE(client.sentAt.size(), echoes);
    } else {
        // No echo starts after the 10 s, and the test ends with the report of the last one.
        QVERIFY(client.sentAt.last() <= PingLoop::TotalMs);
        QVERIFY(client.sentAt.last() + EchoClient::ReceiveTimeoutMs > PingLoop::TotalMs);
        QVERIFY(client.now > PingLoop::TotalMs);
    }
}

QTEST_GUILESS_MAIN(TestPingLoop)
#include "tst_pingloop.moc"
