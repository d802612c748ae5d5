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
#   qt_options      Qt's configure options
#   stamp_text      what the cache's stamp (talven-qt-stamp) says of a Qt built so: the version and
#                   the options; a cache whose stamp says otherwise is built again (scripts/windows.sh)
#                   and a prebuilt archive whose stamp says otherwise is not used (scripts/ci_windows.sh)
#   serialport_cache        Qt Serial Port for Windows, an add-on built against that Qt into a folder
#                           of its own (TALVEN_QT_SERIALPORT_CACHE, by default
#                           qtserialport-$qt_version-mingw64 beside the cache folder), so that Qt
#                           itself, and the prebuilt archive of it, stay as they are
#   serialport_work         where its source is unpacked and built (TALVEN_QT_SERIALPORT_WORK)
#   serialport_options      its CMake options
#   serialport_stamp_text   what its stamp (talven-qtserialport-stamp) says: its version, its options
#                           and the stamp of the Qt it was built against
#   build_info_file         the name of the informational file beside each stamp: the compiler and
#                           the Debian source version a folder was built with (not part of a stamp,
#                           so that recording them invalidates no cache; scripts/windows.sh warns
#                           when the compiler running now is another one)
qt_version=6.4.2
cache=${TALVEN_QT_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvencfg/qt-$qt_version-mingw64}
qt_work=${TALVEN_QT_WIN_WORK:-$(dirname "$cache")/qt-$qt_version-work}
windows_build=${TALVEN_WIN_BUILD:-$root/build-win}
qt_options=(
    -release -shared -xplatform win32-g++ -qt-host-path /usr
    -no-openssl -schannel -no-icu -no-dbus -no-opengl
    # mingw has no wintab.h.
    -no-feature-tabletevent -no-feature-sql
    -nomake examples -nomake tests
)
stamp_text="qt $qt_version mingw64 posix: ${qt_options[*]}"
serialport_cache=${TALVEN_QT_SERIALPORT_CACHE:-$(dirname "$cache")/qtserialport-$qt_version-mingw64}
serialport_work=${TALVEN_QT_SERIALPORT_WORK:-$(dirname "$serialport_cache")/qtserialport-$qt_version-work}
serialport_options=(-DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)
serialport_stamp_text="qtserialport $qt_version mingw64 posix: ${serialport_options[*]}; against $stamp_text"
build_info_file=talven-build-info
