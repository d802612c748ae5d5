#pragma once

#include <QString>

// Where an installed copy's README is, so that a message can name it: on Linux the package puts it
// in the documentation folder, share/doc/talvencfg/README.md under the prefix whose program folder
// is `programDir` (prefix/talvencfg, or prefix/lib/talvencfg as the .deb has it). Empty for a build
// or a portable copy (no install marker beside the program), on other systems and when the file is
// not there.
[[nodiscard]] QString installedReadmeFile(const QString &programDir);
