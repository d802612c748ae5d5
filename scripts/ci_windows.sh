#!/usr/bin/env bash
# The Windows step of scripts/test.sh: when the cross-built Qt is in its cache folder, builds the
# Windows package (scripts/windows.sh) and runs its tests under Wine (scripts/test_windows.sh),
# which compare it with the Linux build; a failure there fails the run. A cache folder that is
# missing is first unpacked from the prebuilt archive a CI machine keeps beside the checkout
# (../shared/cache/qt-VERSION-mingw64.tar.xz, made by scripts/windows.sh --qt-only) when the
# archive's stamp says what scripts/windows.sh would build. Otherwise one line says it was skipped
# and why: building Qt for Windows from nothing does not fit beside the Linux suite.
#   ci_windows.sh [LINUX_BUILD]   (default: build in the checkout)
# TALVEN_WIN_BUILD      the Windows build folder (default: build-win in the checkout)
# TALVEN_QT_WIN_CACHE   the cross-built Qt (as in scripts/windows.sh)
# TALVEN_QT_WIN_ARCHIVE the prebuilt archive (default: ../shared/cache/qt-VERSION-mingw64.tar.xz
#                       beside the checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
linux=${1:-$root/build}
archive=${TALVEN_QT_WIN_ARCHIVE:-$(dirname "$root")/shared/cache/qt-$qt_version-mingw64.tar.xz}
folder=qt-$qt_version-mingw64
if [[ ! -e $cache && -f $archive ]]; then
    archived=$(tar -xJOf "$archive" "$folder/talven-qt-stamp" 2>/dev/null || true)
    if [[ $archived == "$stamp_text" ]]; then
        # Unpacked beside the cache folder, then moved there whole: a run stopped halfway leaves
        # no cache folder that looks filled.
        parent=$(dirname "$cache")
        mkdir -p "$parent"
        unpack=$(mktemp -d "$parent/.qt-unpack.XXXXXX")
        tar -C "$unpack" -xJf "$archive"
        mv "$unpack/$folder" "$cache"
        rmdir "$unpack"
        echo "Qt for Windows: unpacked $archive into $cache"
    else
        echo "Qt for Windows: $archive not used, its stamp is '${archived:-missing}', not '$stamp_text'"
    fi
fi
if [[ ! -f $cache/talven-qt-stamp ]]; then
    echo "Windows build and Wine tests skipped: no cross-built Qt in $cache and no matching $archive (run scripts/windows.sh once to fill it)"
    exit 0
fi
echo "== Windows build ($windows_build) and its tests under Wine =="
TALVEN_WIN_BUILD=$windows_build "$root/scripts/windows.sh"
"$root/scripts/test_windows.sh" "$windows_build" "$linux"
