#!/usr/bin/env bash
# Builds the Windows package on Debian: installs what is missing (as root), cross-builds Qt for
# Windows from Debian's own qt6-base source once into a cache folder, then this program against it
# (build-win), and makes the NSIS installer and a portable zip. The last line printed is the
# installer's path.
#   windows.sh [--qt-only]
# TALVEN_QT_WIN_CACHE   where the cross-built Qt lives (default
#                       ${XDG_CACHE_HOME:-$HOME/.cache}/talvencfg/qt-VERSION-mingw64, the version
#                       named in scripts/windows_qt.sh); reused when its stamp names the same
#                       version and configure options
# TALVEN_QT_WIN_WORK    where Qt's source is built (default: qt-VERSION-work beside the cache);
#                       removed once Qt is built, its log kept as qt-VERSION-build.log beside the cache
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

qt_source() {
    local src
    src=$(find "$qt_work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" 2>/dev/null | head -n1)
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
        mkdir -p "$qt_work"
        (cd "$qt_work" && apt-get source -qq "qt6-base=$qt_version*" >/dev/null 2>&1 ||
            apt-get source -qq qt6-base >/dev/null)
        src=$(find "$qt_work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -n1)
    fi
    [[ -n $src ]] || { echo "No qt6-base $qt_version source in $qt_work" >&2; exit 1; }
    echo "$src"
}

build_qt() {
    if [[ -f $stamp && $(cat "$stamp") == "$stamp_text" ]]; then
        echo "Qt for Windows: cached in $cache"
        return
    fi
    local src qtbuild start
    start=$(date +%s)
    src=$(qt_source)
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
    echo "$stamp_text" >"$stamp.tmp" && mv "$stamp.tmp" "$stamp"
    echo "Qt for Windows: built in $(($(date +%s) - start)) s on $(nproc) cores (${TALVEN_QT_JOBS:-$(nproc)} jobs)" |
        tee -a "$qt_work/qt-build.log"
    # The source and its build (about 1.9 GB) are not needed again; the log stays beside the cache.
    mv "$qt_work/qt-build.log" "$(dirname "$cache")/qt-$qt_version-build.log"
    rm -rf "$qt_work"
}

build_qt
[[ $qt_only -eq 1 ]] && exit 0

# This program against the cached Qt. Test programs run under Wine through CTest's emulator
# (scripts/test_windows.sh).
start=$(date +%s)
# The language flags are drawn at build time, by the drawing tool built for this machine.
cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/host" --target talven-drawflags >/dev/null
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTALVEN_HOST_DRAWFLAGS="$build/host/i18n/talven-drawflags" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$cache" \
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
