# shellcheck shell=bash
# Sourced by the Windows scripts (scripts/windows.sh, scripts/ci_windows.sh, scripts/test_windows.sh,
# scripts/screenshot_windows.sh) with $root (the checkout) set: the one place that names the Qt
# cross-built for Windows, so that a new version reaches all of them at once.
#   qt_version      the qt6-base version built (Debian's source of it)
#   cache           where the cross-built Qt lives: TALVEN_QT_WIN_CACHE, by default
#                   ${XDG_CACHE_HOME:-$HOME/.cache}/talvencfg/qt-$qt_version-mingw64
#   qt_work         where its source is unpacked and built: TALVEN_QT_WIN_WORK, by default beside
#                   the cache folder
#   windows_build   the program's Windows build folder: TALVEN_WIN_BUILD, by default build-win in
#                   the checkout
qt_version=6.4.2
cache=${TALVEN_QT_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvencfg/qt-$qt_version-mingw64}
qt_work=${TALVEN_QT_WIN_WORK:-$(dirname "$cache")/qt-$qt_version-work}
windows_build=${TALVEN_WIN_BUILD:-$root/build-win}
