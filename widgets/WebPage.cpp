#include "widgets/WebPage.h"

#include "base/ProductInfo.h"

#include <QDesktopServices>
#include <QUrl>

namespace WebPage {

bool open(const QString &address) {
    return QDesktopServices::openUrl(QUrl(address));
}

bool openHomePage() {
    return open(ProductInfo::homePageUrl());
}

} // namespace WebPage
