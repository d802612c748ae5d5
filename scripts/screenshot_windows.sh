#!/usr/bin/env bash
# Draws the windows of the Windows build under Wine, on Windows' own platform (qwindows.dll) in
# Xvfb: the main window, Set Communication, wM-Bus Access and Update Device, by the screenshot tool
# (tools/, built into the Windows build here) into docs/screenshots/windows/; then, where
# ImageMagick's import is installed, the whole screen with the main window and a configuration
# open, into docs/screenshots/windows-main.png.
#   screenshot_windows.sh [WINDOWS_BUILD]   (default: TALVEN_WIN_BUILD or build-win in the checkout)
set -euo pipefail
# One virtual display for the whole run: Wine's desktop process keeps the display it found.
if [[ -z ${TALVEN_WINE_XVFB:-} ]]; then
    TALVEN_WINE_XVFB=1 exec xvfb-run -a -s '-screen 0 800x500x24' "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
build=$(cd "${1:-$windows_build}" && pwd)
"$root/scripts/setup.sh" x11-utils
# A prefix of its own, so that it may run beside scripts/test_windows.sh.
TALVEN_WINEPREFIX=$build/wine-screenshot
source "$root/scripts/wine_prefix.sh"

# The portable copy that scripts/windows.sh laid out, with one configuration.
portable=$(find "$build/portable" -mindepth 1 -maxdepth 1 -type d | head -n1)
[[ -n $portable ]] || { echo "No portable copy: run scripts/windows.sh first." >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"; "$wineserver" -k 2>/dev/null || true' EXIT
cp -r "$portable" "$work/program"
mkdir -p "$work/program/PROJECTS/Wohnblock Süd/bin"
printf '%s' '<Conf_Settings><lastproj><projectname>Wohnblock Süd</projectname></lastproj></Conf_Settings>' \
    >"$work/program/Oxlen.xml"

# The windows one by one, as the screenshot tool draws them on Windows' platform.
cmake -DTALVEN_SCREENSHOTS=ON "$build" >/dev/null
cmake --build "$build" --target talven_screenshots >/dev/null
set_folder=$root/docs/screenshots/windows
mkdir -p "$set_folder"
"$wine" "$build/tools/talven_screenshots.exe" -platform windows "$(windowsPath "$set_folder")" \
    main_window set_communication wmbus_access update_device </dev/null 2>/dev/null | tr -d '\r'

if ! command -v import >/dev/null; then
    echo "The whole screen not taken: ImageMagick's import is not installed (scripts/setup.sh imagemagick)"
    exit 0
fi
out=$root/docs/screenshots/windows-main.png
bash -c '
    "$1" "$2/talvencfg.exe" -platform windows </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do
        xwininfo -root -tree 2>/dev/null | grep -q "Configurator" && break
        sleep 0.3
    done
    sleep 3
    import -window root "$3"
    "$4" -k
' _ "$wine" "$work/program" "$out" "$wineserver"
echo "$out"
