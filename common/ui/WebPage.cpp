#include "common/ui/WebPage.h"

#include "common/ProductInfo.h"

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
