#!/usr/bin/env bash
# Draws the windows of the Windows build under Wine, on Windows' own platform (qwindows.dll) in
# Xvfb: the main window, Set Communication, wM-Bus Access and Update Device, by the screenshot tool
# (tools/, built into the Windows build here) into docs/screenshots/windows/; then, where
# ImageMagick's import is installed, the whole screen with the main window and a configuration
# open, into docs/screenshots/windows-main.png; and the installer's licence page in Deutsch
# (docs/screenshots/windows/installer_licence_deutsch.png).
#   screenshot_windows.sh [--installer-only] [WINDOWS_BUILD]
#                           (default: TALVEN_WIN_BUILD or build-win in the checkout; --installer-only:
#                           the installer's page alone)
set -euo pipefail
# One virtual display for the whole run: Wine's desktop process keeps the display it found.
if [[ -z ${TALVEN_WINE_XVFB:-} ]]; then
    TALVEN_WINE_XVFB=1 exec xvfb-run -a -s '-screen 0 800x500x24' "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
installer_only=0
[[ ${1:-} == --installer-only ]] && { installer_only=1; shift; }
build=$(cd "${1:-$windows_build}" && pwd)
# xdotool turns the installer's first page, ImageMagick's import takes the pictures.
"$root/scripts/setup.sh" x11-utils xdotool imagemagick
# A prefix of its own, so that it may run beside scripts/test_windows.sh.
TALVEN_WINEPREFIX=$build/wine-screenshot
source "$root/scripts/wine_prefix.sh"

# The portable copy that scripts/windows.sh laid out, with one configuration.
portable=$(find "$build/portable" -mindepth 1 -maxdepth 1 -type d | head -n1)
[[ -n $portable ]] || { echo "No portable copy: run scripts/windows.sh first." >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"; "$wineserver" -k 2>/dev/null || true' EXIT

# The installer's licence page in Deutsch: the language remembered as an earlier install would
# have left it (so the selection is not shown), the welcome page turned with Enter, and the
# installer's window taken; it is closed without installing.
installer_page() {
    local installer id out=$root/docs/screenshots/windows/installer_licence_deutsch.png
    installer=$(find "$build/package" -maxdepth 1 -name 'talvencfg-*-setup.exe' | head -n 1)
    [[ -n $installer ]] || { echo "No installer: run scripts/windows.sh first." >&2; return 1; }
    "$wine" reg add 'HKCU\Software\TalvenCfg developers\TalvenCfg' /v 'Installer Language' /d 1031 /f \
        </dev/null >/dev/null 2>&1
    "$wine" "$installer" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do
        id=$(xdotool search --name '^Installation von TalvenCfg' 2>/dev/null | head -n 1 || true)
        [[ -n $id ]] && break
        sleep 0.3
    done
    [[ -n $id ]] || { echo "The installer's window did not appear" >&2; return 1; }
    sleep 2
    xdotool windowfocus "$id" 2>/dev/null || true
    xdotool key Return
    # The licence page has its "Annehmen" button; give Wine the time to draw it.
    sleep 3
    mkdir -p "$(dirname "$out")"
    import -window "$id" "$out"
    "$wineserver" -k 2>/dev/null || true
    "$wine" reg delete 'HKCU\Software\TalvenCfg developers' /f </dev/null >/dev/null 2>&1 || true
    echo "$out"
}
installer_page
[[ $installer_only -eq 1 ]] && exit 0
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
