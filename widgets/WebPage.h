#pragma once

#include <QString>

// Web pages open in the desktop's default browser.
namespace WebPage {

// Opens `address`; returns false when the desktop could not open it.
bool open(const QString &address);
// The maker's home page, telling it which program sent the visitor.
bool openHomePage();

} // namespace WebPage
