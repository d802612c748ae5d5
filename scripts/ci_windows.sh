#!/usr/bin/env bash
# The Windows step of scripts/test.sh: when the cross-built Qt is in its cache folder, builds the
# Windows package (scripts/windows.sh) and runs its tests under Wine (scripts/test_windows.sh),
# which compare it with the Linux build; a failure there fails the run. A cache folder that is
# missing is first unpacked from the prebuilt archive a CI machine keeps beside the checkout
# (../shared/cache/qt-VERSION-mingw64.tar.xz, made by scripts/windows.sh --qt-only) when the
# archive's stamp says what scripts/windows.sh would build. Otherwise one line says it was skipped
# and why: building Qt for Windows from nothing does not fit beside the Linux suite. Qt Serial Port
# is a small add-on of its own (scripts/windows.sh builds it against that Qt in about ten seconds
# when its folder is missing), so a new module leaves the archive of Qt as it is; a prebuilt
# archive of it (qtserialport-VERSION-mingw64.tar.xz beside the other) is unpacked likewise.
#   ci_windows.sh [LINUX_BUILD]   (default: build in the checkout)
# TALVEN_WIN_BUILD      the Windows build folder (default: build-win in the checkout)
# TALVEN_QT_WIN_CACHE   the cross-built Qt (as in scripts/windows.sh)
# TALVEN_QT_WIN_ARCHIVE the prebuilt archive (default: ../shared/cache/qt-VERSION-mingw64.tar.xz
#                       beside the checkout)
# TALVEN_QT_SERIALPORT_ARCHIVE  the prebuilt Qt Serial Port, when there is one (default:
#                       qtserialport-VERSION-mingw64.tar.xz beside that archive)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
linux=${1:-$root/build}
archive=${TALVEN_QT_WIN_ARCHIVE:-$(dirname "$root")/shared/cache/qt-$qt_version-mingw64.tar.xz}
serialport_archive=${TALVEN_QT_SERIALPORT_ARCHIVE:-$(dirname "$archive")/qtserialport-$qt_version-mingw64.tar.xz}

# Unpacks a prebuilt archive into its cache folder when the folder is missing and the archive's
# stamp says what scripts/windows.sh would build.
#   unpack_prebuilt WHAT ARCHIVE FOLDER_IN_ARCHIVE CACHE_FOLDER STAMP_FILE STAMP_TEXT
unpack_prebuilt() {
    local what=$1 archive=$2 folder=$3 target=$4 stamp_file=$5 expected=$6 archived parent unpack
    [[ ! -e $target && -f $archive ]] || return 0
    archived=$(tar -xJOf "$archive" "$folder/$stamp_file" 2>/dev/null || true)
    if [[ $archived == "$expected" ]]; then
        # Unpacked beside the cache folder, then moved there whole: a run stopped halfway leaves
        # no cache folder that looks filled.
        parent=$(dirname "$target")
        mkdir -p "$parent"
        unpack=$(mktemp -d "$parent/.qt-unpack.XXXXXX")
        tar -C "$unpack" -xJf "$archive"
        mv "$unpack/$folder" "$target"
        rmdir "$unpack"
        echo "$what: unpacked $archive into $target"
    else
        echo "$what: $archive not used, its stamp is '${archived:-missing}', not '$expected'"
    fi
}
unpack_prebuilt "Qt for Windows" "$archive" "qt-$qt_version-mingw64" "$cache" talven-qt-stamp "$stamp_text"
unpack_prebuilt "Qt Serial Port for Windows" "$serialport_archive" "qtserialport-$qt_version-mingw64" "$serialport_cache" \
    talven-qtserialport-stamp "$serialport_stamp_text"
if [[ ! -f $cache/talven-qt-stamp ]]; then
    echo "Windows build and Wine tests skipped: no cross-built Qt in $cache and no matching $archive (run scripts/windows.sh once to fill it)"
    exit 0
fi
echo "== Windows build ($windows_build) and its tests under Wine =="
TALVEN_WIN_BUILD=$windows_build "$root/scripts/windows.sh"
"$root/scripts/test_windows.sh" "$windows_build" "$linux"
