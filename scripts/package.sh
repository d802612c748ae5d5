#!/usr/bin/env bash
# Builds the Debian package with CPack: package.sh [BUILD_DIR] (default build-package).
# A new BUILD_DIR is configured as a Release build without the tests; an existing one keeps its
# build type. Either way the program folder goes to /usr/lib/talvencfg. The last line printed is
# the .deb's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
options=(-DCMAKE_INSTALL_PREFIX=/usr -DTALVEN_INSTALL_PROGRAM_DIR=lib/talvencfg)
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    # Debian's hardening: fortified functions, stack protector, read-only relocations bound at start.
    options+=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
        "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong"
        "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now" "-DCMAKE_MODULE_LINKER_FLAGS=-Wl,-z,relro,-z,now")
fi
mkdir -p "$build"
build=$(cd "$build" && pwd)

"$root/scripts/build.sh" "$build" "${options[@]}" >&2
rm -f "$build"/talvencfg_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(find "$build" -maxdepth 1 -name 'talvencfg_*.deb' -print -quit)
[[ -n "$deb" ]] || { echo "package.sh: cpack made no .deb" >&2; exit 1; }
echo "$deb"
