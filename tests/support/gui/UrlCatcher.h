#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace TestUtil {

// Receives the web pages the program asks the desktop to open, in place of the browser:
// QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "openUrl").
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

} // namespace TestUtil
