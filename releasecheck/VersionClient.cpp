#include "releasecheck/VersionClient.h"

#include "base/ProductInfo.h"
#include "releasecheck/VersionCheck.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

const QByteArray VersionClient::AcceptHeader =
    QByteArrayLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
const QByteArray VersionClient::UserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");

VersionClient::VersionClient(QObject *parent) : QObject(parent), m_base(ProductInfo::webBaseUrl()) {
    // No proxy is configured for the query, as in a plain client; no cookie jar is used either.
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(QString()); });
}

VersionClient::~VersionClient() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool VersionClient::checkVersion() {
    if (m_reply)
        return false;
    QNetworkRequest request{QUrl(ProductInfo::versionQueryUrl(m_base))};
    request.setRawHeader("Accept", AcceptHeader);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    m_body.clear();
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &VersionClient::readSome);
    connect(m_reply, &QNetworkReply::finished, this, &VersionClient::replyFinished);
    m_deadline.start(m_timeoutMs);
    return true;
}

void VersionClient::readSome() {
    if (!m_reply)
        return;
    m_body += m_reply->read(MaxReplyBytes + 1 - m_body.size());
    if (m_body.size() > MaxReplyBytes)
        finish(QString());
}

void VersionClient::replyFinished() {
    if (!m_reply)
        return;
    readSome();
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Errors, and redirections too: they are not followed and carry no version.
    const bool ok = m_reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    finish(ok ? QString::fromUtf8(m_body) : QString());
}

void VersionClient::finish(const QString &reply) {
    m_deadline.stop();
    if (QNetworkReply *pending = m_reply.data()) {
        m_reply = nullptr;
        pending->disconnect(this);
        pending->abort();
        pending->deleteLater();
    }
    m_body.clear();
    m_lastReply = reply;
    emit checked(VersionCheck::isNewer(reply, ProductInfo::SoftwareVersion));
}
