#!/usr/bin/env bash
# Builds the Windows package on Debian: installs what is missing (as root), cross-builds Qt for
# Windows from Debian's own qt6-base source once into a cache folder, and Qt Serial Port from
# Debian's qt6-serialport source against it into a cache folder of its own, then this program
# against both (build-win), and makes the NSIS installer and a portable zip. The last line printed
# is the installer's path.
#   windows.sh [--qt-only]   (--qt-only: Qt and Qt Serial Port only)
# TALVEN_QT_WIN_CACHE   where the cross-built Qt lives (default
#                       ${XDG_CACHE_HOME:-$HOME/.cache}/talvencfg/qt-VERSION-mingw64, the version
#                       named in scripts/windows_qt.sh); reused when its stamp names the same
#                       version and configure options
# TALVEN_QT_WIN_WORK    where Qt's source is built (default: qt-VERSION-work beside the cache);
#                       removed once Qt is built, its log kept as qt-VERSION-build.log beside the cache
# TALVEN_QT_SERIALPORT_CACHE  where Qt Serial Port for Windows lives (default:
#                       qtserialport-VERSION-mingw64 beside the cache); reused when its stamp names
#                       the same version, options and Qt
# TALVEN_QT_SERIALPORT_WORK   where its source is built (default: qtserialport-VERSION-work beside
#                       it); removed once it is built, its log kept as qtserialport-VERSION-build.log
# TALVEN_QT_JOBS        parallel jobs for the Qt build (default: the number of cores)
# TALVEN_WIN_BUILD      the program's build folder (default: build-win in the checkout)
# TALVEN_WIN_JOBS       parallel jobs for the program's build (default: the number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
build=$windows_build
toolchain=$root/cmake/mingw64.cmake
qt_only=0
[[ ${1:-} == --qt-only ]] && qt_only=1

# The cross compilers, Wine for the tests, NSIS and zip for the packages; dpkg-dev and perl for
# Qt's source and build.
"$root/scripts/setup.sh" mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    wine wine64 nsis zip dpkg-dev perl python3 xvfb xauth

# qt_options and stamp_text (what the cache's stamp must say) come from scripts/windows_qt.sh.
stamp=$cache/talven-qt-stamp

# The compiler as the informational file beside a stamp records it.
compiler_info() {
    echo "$(x86_64-w64-mingw32-g++-posix --version | head -n1) ($(dpkg-query -W -f='${Package} ${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || echo 'package unknown'))"
}

# Writes the informational file beside a folder's stamp: the compiler and the Debian source it was
# built from, and when.
#   write_build_info FOLDER SOURCE_FOLDER
write_build_info() {
    {
        echo "compiler: $(compiler_info)"
        echo "source: $(dpkg-parsechangelog -l "$2/debian/changelog" -S Source 2>/dev/null) $(dpkg-parsechangelog -l "$2/debian/changelog" -S Version 2>/dev/null)"
        echo "built: $(date -u +%Y-%m-%dT%H:%M:%SZ) on $(nproc) cores"
    } >"$1/$build_info_file"
}

# A warning when a cached folder was built with another compiler than the one running now: the
# stamp does not name the compiler (a new stamp would make every CI machine build Qt again), so a
# compiler update keeps the cache; remove the folder to build it with the new one.
#   check_build_info FOLDER
check_build_info() {
    local recorded now
    [[ -f $1/$build_info_file ]] || {
        echo "Note: $1 does not record the compiler it was built with (no $build_info_file)"
        return
    }
    recorded=$(sed -n 's/^compiler: //p' "$1/$build_info_file")
    now=$(compiler_info)
    if [[ $recorded != "$now" ]]; then
        echo "Warning: $1 was built with '$recorded', the compiler now is '$now';" \
            "remove that folder to build it again with this one" >&2
    fi
}

# The folder of Debian's source of a package at Qt's version, unpacked into a work folder.
#   debian_source PACKAGE WORK_FOLDER
debian_source() {
    local package=$1 work=$2 src
    src=$(find "$work" -maxdepth 1 -type d -name "$package-$qt_version*" 2>/dev/null | head -n1)
    if [[ -z $src ]]; then
        # apt-get source needs a deb-src line for the archive the binaries come from.
        if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
            ! grep -qs '^deb-src' /etc/apt/sources.list; then
            [[ $(id -u) -eq 0 ]] || { echo "No deb-src line: run this script as root once." >&2; exit 1; }
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                >/etc/apt/sources.list.d/talvencfg-src.sources.tmp
            mv /etc/apt/sources.list.d/talvencfg-src.sources.tmp \
                /etc/apt/sources.list.d/talvencfg-src.sources
            apt-get update -qq
        fi
        mkdir -p "$work"
        (cd "$work" && apt-get source -qq "$package=$qt_version*" >/dev/null 2>&1 ||
            apt-get source -qq "$package" >/dev/null)
        src=$(find "$work" -maxdepth 1 -type d -name "$package-$qt_version*" | head -n1)
    fi
    [[ -n $src ]] || { echo "No $package $qt_version source in $work" >&2; exit 1; }
    echo "$src"
}

build_qt() {
    if [[ -f $stamp && $(cat "$stamp") == "$stamp_text" ]]; then
        echo "Qt for Windows: cached in $cache"
        check_build_info "$cache"
        return
    fi
    local src qtbuild start
    start=$(date +%s)
    src=$(debian_source qt6-base "$qt_work")
    qtbuild=$qt_work/build
    rm -rf "$qtbuild" "$cache"
    mkdir -p "$qtbuild"
    echo "Qt for Windows: building $qt_version into $cache (log: $qt_work/qt-build.log)"
    (
        cd "$qtbuild"
        "$src/configure" -prefix "$cache" "${qt_options[@]}" -- \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
        nice cmake --build . --parallel "${TALVEN_QT_JOBS:-$(nproc)}"
        cmake --install .
    ) >"$qt_work/qt-build.log" 2>&1 || { tail -n 40 "$qt_work/qt-build.log" >&2; exit 1; }
    write_build_info "$cache" "$src"
    echo "$stamp_text" >"$stamp.tmp" && mv "$stamp.tmp" "$stamp"
    echo "Qt for Windows: built in $(($(date +%s) - start)) s on $(nproc) cores (${TALVEN_QT_JOBS:-$(nproc)} jobs)" |
        tee -a "$qt_work/qt-build.log"
    # The source and its build (about 1.9 GB) are not needed again; the log stays beside the cache.
    mv "$qt_work/qt-build.log" "$(dirname "$cache")/qt-$qt_version-build.log"
    rm -rf "$qt_work"
}

# Qt Serial Port, a module of its own built against the Qt above (its qt.toolchain.cmake
# chainloads this project's toolchain file, as the Qt may have been built in another checkout) and
# installed into its own folder, so that Qt's folder and its stamp stay as they are: on a machine
# that got Qt from the prebuilt archive only this small module is built.
build_serialport() {
    local sstamp=$serialport_cache/talven-qtserialport-stamp
    if [[ -f $sstamp && $(cat "$sstamp") == "$serialport_stamp_text" ]]; then
        echo "Qt Serial Port for Windows: cached in $serialport_cache"
        check_build_info "$serialport_cache"
        return
    fi
    local src spbuild start log=$serialport_work/qtserialport-build.log
    start=$(date +%s)
    src=$(debian_source qt6-serialport "$serialport_work")
    spbuild=$serialport_work/build
    rm -rf "$spbuild" "$serialport_cache"
    mkdir -p "$spbuild"
    echo "Qt Serial Port for Windows: building $qt_version into $serialport_cache (log: $log)"
    (
        cmake -S "$src" -B "$spbuild" -G Ninja "${serialport_options[@]}" \
            -DCMAKE_TOOLCHAIN_FILE="$cache/lib/cmake/Qt6/qt.toolchain.cmake" \
            -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_INSTALL_PREFIX="$serialport_cache" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
        nice cmake --build "$spbuild" --parallel "${TALVEN_QT_JOBS:-$(nproc)}"
        cmake --install "$spbuild"
    ) >"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
    [[ -f $serialport_cache/bin/Qt6SerialPort.dll ]] || { echo "No Qt6SerialPort.dll in $serialport_cache (log: $log)" >&2; exit 1; }
    write_build_info "$serialport_cache" "$src"
    echo "$serialport_stamp_text" >"$sstamp.tmp" && mv "$sstamp.tmp" "$sstamp"
    echo "Qt Serial Port for Windows: built in $(($(date +%s) - start)) s on $(nproc) cores (${TALVEN_QT_JOBS:-$(nproc)} jobs)" |
        tee -a "$log"
    mv "$log" "$(dirname "$serialport_cache")/qtserialport-$qt_version-build.log"
    rm -rf "$serialport_work"
}

build_qt
build_serialport
[[ $qt_only -eq 1 ]] && exit 0

# This program against the cached Qt. Test programs run under Wine through CTest's emulator
# (scripts/test_windows.sh).
start=$(date +%s)
# The language flags are drawn at build time, by the drawing tool built for this machine.
cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/host" --target talven-drawflags >/dev/null
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTALVEN_HOST_DRAWFLAGS="$build/host/i18n/talven-drawflags" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$cache;$serialport_cache" \
    -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$serialport_cache" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 \
    -DTALVEN_INSTALL_PROGRAM_DIR=. >/dev/null
cmake --build "$build" --parallel "${TALVEN_WIN_JOBS:-$(nproc)}"
echo "TalvenCfg for Windows: built in $(($(date +%s) - start)) s"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# The portable copy: the installed layout without the marker, so it keeps its data beside the
# executable.
portable=talvencfg-$version-portable
rm -rf "$build/portable"
cmake --install "$build" --prefix "$build/portable/$portable" >/dev/null
rm -f "$build/portable/$portable/talvencfg-installed"
(cd "$build/portable" && rm -f "../$portable.zip" && zip -qr "../$portable.zip" "$portable")
echo "Portable zip: $build/$portable.zip"

# The installer, with its Start-menu entry and uninstaller.
(cd "$build" && cpack -G NSIS -B "$build/package" >/dev/null)
installer=$build/package/talvencfg-$version-setup.exe
[[ -f $installer ]] || { echo "No installer at $installer" >&2; exit 1; }
echo "$installer"
