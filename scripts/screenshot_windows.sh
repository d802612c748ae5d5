#!/usr/bin/env bash
# Takes the picture of the main window of the Windows build under Wine, on Windows' own platform
# (qwindows.dll) in Xvfb, with a configuration open, into docs/screenshots/windows-main.png.
#   screenshot_windows.sh [WINDOWS_BUILD]   (default: TALVEN_WIN_BUILD or build-win in the checkout)
set -euo pipefail
# One virtual display for the whole run: Wine's desktop process keeps the display it found.
if [[ -z ${TALVEN_WINE_XVFB:-} ]]; then
    TALVEN_WINE_XVFB=1 exec xvfb-run -a -s '-screen 0 800x500x24' "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
build=$(cd "${1:-$windows_build}" && pwd)
"$root/scripts/setup.sh" imagemagick x11-utils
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
