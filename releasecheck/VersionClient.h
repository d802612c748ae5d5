#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

// Asks the maker's web server for the published version of this program. The request runs in
// the background, so the windows keep responding; it ends after a time-out and is dropped when
// the reply grows past a cap, so a server that never answers or never stops sending cannot hold
// the program. Any failure reads as an empty reply.
class VersionClient : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTimeoutMs = 15000;
    static constexpr qint64 MaxReplyBytes = 64 * 1024;
    static const QByteArray AcceptHeader;
    static const QByteArray UserAgent;

    explicit VersionClient(QObject *parent = nullptr);
    ~VersionClient() override;

    // "http://<host>[:port]" of the web server; the maker's site unless a test points elsewhere.
    void setBaseUrl(const QString &base) { m_base = base; }
    [[nodiscard]] QString baseUrl() const { return m_base; }
    // The whole exchange must end within this time.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // checkVersion, started: sends the query; `checked` follows. False (nothing sent) while an
    // earlier query is still running.
    [[nodiscard]] bool checkVersion();
    [[nodiscard]] bool isBusy() const { return !m_reply.isNull(); }
    // The body of the last answer, empty when the request failed.
    [[nodiscard]] QString lastReply() const { return m_lastReply; }

signals:
    // The published version is newer than this program's.
    void checked(bool newer);

private:
    void readSome();
    void replyFinished();
    void finish(const QString &reply);

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QTimer m_deadline;
    QString m_base;
    QString m_lastReply;
    int m_timeoutMs = DefaultTimeoutMs;
};
