#pragma once

#include <QString>

// Reading the version text that the maker's web server publishes ("VER. 1.105") and deciding
// whether it is newer than this program.
namespace VersionCheck {

// The periodic check: first after a minute, then every two hours.
constexpr int FirstIntervalMs = 60000;
constexpr int RepeatIntervalMs = 7200000;

// The version number of a text such as "VER. 1.104" (1104): the text after the first blank,
// trimmed; its first character and the three after the point, read as a decimal integer.
// -1 when fewer than five characters remain or those four do not form an integer.
[[nodiscard]] int versionNumber(const QString &versionText);

// The decision on the server's reply (empty when the request failed): true when it names a
// version newer than `localVersion`.
[[nodiscard]] bool isNewer(const QString &reply, const QString &localVersion);

} // namespace VersionCheck
