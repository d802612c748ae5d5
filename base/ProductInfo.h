#pragma once

#include <QString>

// Fixed texts of the product, shown in the windows and sent with the version query.
namespace ProductInfo {

inline const QString SoftwareCode = QStringLiteral("TalvenCfg");
inline const QString SoftwareDescription = QStringLiteral("wM-Bus / Ethernet - Converter");
inline const QString SoftwareVersion = QStringLiteral(TALVEN_VERSION);
inline const QString DocumentationCode = QStringLiteral("TalvenDoc");
inline const QString DeviceName = QStringLiteral("TalvenGate");

// The maker's web host: the one place it is named.
inline const QString WebDomain = QStringLiteral("www.talvengate.example");

// The maker's web site as "http://<host>"; the two addresses below are built on it.
[[nodiscard]] inline QString webBaseUrl() {
    return QStringLiteral("http://") + WebDomain;
}
// Where the published version of this program is asked for; `base` is "http://<host>[:port]".
[[nodiscard]] inline QString versionQueryUrl(const QString &base = webBaseUrl()) {
    return base + QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + SoftwareCode;
}
// The download page that the newer-version notice links to.
[[nodiscard]] inline QString downloadPageUrl(const QString &base = webBaseUrl()) {
    return base + QStringLiteral("/Home/download/download.asp#TalvenGate");
}

// The maker's home page, with the program that sends the visitor in the query.
[[nodiscard]] inline QString homePageUrl() {
    return webBaseUrl() + QStringLiteral("/HOME/default.asp?frompg=") + SoftwareCode;
}

// The comment the configuration files (ParGen.xml, wMBus_Access.xml) end with.
[[nodiscard]] inline QString versionComment() {
    return QStringLiteral("SW_VERSION = ") + SoftwareVersion;
}

// The main window's caption; it ends in a blank.
[[nodiscard]] inline QString mainCaption() {
    return WebDomain + QStringLiteral(" - Configurator TalvenCfg - wM-Bus / Ethernet ");
}
// The caption with the current configuration's name after it, so that a window list or task bar
// tells which configuration is open; without one, the caption alone.
[[nodiscard]] inline QString mainCaption(const QString &configuration) {
    return configuration.isEmpty() ? mainCaption() : mainCaption() + QStringLiteral("- ") + configuration;
}

} // namespace ProductInfo
