#pragma once

#include <QString>

// Fixed texts of the product, shown in the windows and sent with the version query.
namespace ProductInfo {

inline const QString SW_Code = QStringLiteral("TalvenCfg");
inline const QString SW_Desc = QStringLiteral("wM-Bus / Ethernet - Converter");
inline const QString SW_Version = QStringLiteral("1.104");
inline const QString Doc_Code = QStringLiteral("TalvenDoc");
inline const QString DeviceName = QStringLiteral("TalvenGate");

// The maker's web host: the one place it is named.
inline const QString WebDomain = QStringLiteral("www.talvengate.example");

// The maker's web site as "http://<host>"; the two addresses below are built on it.
[[nodiscard]] inline QString webBaseUrl() {
    return QStringLiteral("http://") + WebDomain;
}
// Where the published version of this program is asked for; `base` is "http://<host>[:port]".
[[nodiscard]] inline QString versionQueryUrl(const QString &base = webBaseUrl()) {
    return base + QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + SW_Code;
}
// The download page that the newer-version notice links to.
[[nodiscard]] inline QString downloadPageUrl(const QString &base = webBaseUrl()) {
    return base + QStringLiteral("/Home/download/download.asp#TalvenGate");
}

// The maker's home page, with the program that sends the visitor in the query.
[[nodiscard]] inline QString homePageUrl() {
    return webBaseUrl() + QStringLiteral("/HOME/default.asp?frompg=") + SW_Code;
}

// The comment the configuration files (ParGen.xml, wMBus_Access.xml) end with.
[[nodiscard]] inline QString versionComment() {
    return QStringLiteral("SW_VERSION = ") + SW_Version;
}

// The main window's caption; it ends in a blank.
[[nodiscard]] inline QString mainCaption() {
    return WebDomain + QStringLiteral(" - Configurator TalvenCfg - wM-Bus / Ethernet ");
}

} // namespace ProductInfo
