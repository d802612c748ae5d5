#!/usr/bin/env bash
# Takes pictures of the configurator's windows under a virtual display (Xvfb) into
# docs/screenshots/: screenshots.sh [BUILD_DIR]
# Each picture starts the program in a fresh copy of the program folder and shows one window.
#
# screenshots.sh BUILD_DIR LANGUAGE...: instead, pictures of the main window (with and without
# the update notice), Set Communication, wM-Bus Access and Update Device in each given language
# ("all": every shipped one), drawn without a display into docs/screenshots/languages/ as
# WINDOW_LANGUAGE.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out="$root/docs/screenshots"

# The screenshot tool is built only in a build folder configured for it (TALVEN_SCREENSHOTS).
build_tool() {
    if [[ -f "$build/CMakeCache.txt" ]]; then
        cmake -S "$root" -B "$build" -DTALVEN_SCREENSHOTS=ON >/dev/null
    else
        "$root/scripts/build.sh" "$build" -DTALVEN_SCREENSHOTS=ON
    fi
    cmake --build "$build" --target talven_screenshots >/dev/null
}

if (($# > 1)); then
    languages=("${@:2}")
    if [[ ${languages[0]} == all ]]; then
        languages=()
        for file in "$root"/i18n/languages/*.lng; do
            name=$(basename "$file")
            languages+=("${name%.lng}")
        done
    fi
    build_tool
    # A screen as large as a desktop's, so that a window opens at its own size (the offscreen
    # platform's default screen is 800x800).
    screen=$(mktemp --suffix=.json)
    trap 'rm -f "$screen"' EXIT
    echo '{"screens":[{"name":"desktop","x":0,"y":0,"width":1920,"height":1200,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' >"$screen"
    for language in "${languages[@]}"; do
        QT_QPA_PLATFORM="offscreen:configfile=$screen" "$build/tools/talven_screenshots" --language "$language" \
            "$out/languages"
    done
    exit 0
fi

# The picture tools are needed here only, not for building.
"$root/scripts/setup.sh" imagemagick x11-utils xdotool

program="$build/program"
[[ -x "$program/talvencfg" ]] || "$root/scripts/build.sh" "$build"
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot NAME SETUP [X Y]: copies the program folder, runs SETUP in it, starts the program, clicks
# the main window at X,Y (its client coordinates) when given, waits, and saves the whole virtual
# screen as NAME.png.
shoot() {
    local name=$1 setup=$2 x=${3:-} y=${4:-} folder="$work/$1"
    cp -r "$program" "$folder"
    rm -f "$folder/Oxlen.xml"
    rm -rf "$folder/PROJECTS"/*
    (cd "$folder" && eval "$setup")
    xvfb-run -a -s "-screen 0 800x500x24" bash -c '
        "$1/talvencfg" &
        pid=$!
        for _ in $(seq 50); do
            xwininfo -root -tree 2>/dev/null | grep -q "Configurator" && break
            sleep 0.2
        done
        sleep 1
        if [[ -n "$3" ]]; then
            window=$(xdotool search --name "Configurator" | head -n 1)
            xdotool mousemove --window "$window" "$3" "$4" click 1
            sleep 1
        fi
        import -window root "$2"
        kill "$pid"
    ' _ "$folder" "$out/$name.png" "$x" "$y"
    echo "$out/$name.png"
}

# Positions of the main window's buttons: Info 541,33; Options 599,33; New 165,130; Open 343,130;
# Update Device 165,262.
shoot main_window ':'
shoot about ':' 541 33
shoot software_options ':' 599 33
shoot new_configuration ':' 165 130
shoot open_configuration 'mkdir -p PROJECTS/A1 PROJECTS/b2 PROJECTS/c3' 343 130
shoot main_window_configuration 'mkdir -p "PROJECTS/Plant 1/bin" && printf "%s" "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj></Conf_Settings>" > Oxlen.xml'
shoot update_device 'mkdir -p "PROJECTS/Plant 1/bin" && printf "%s" "<Par_Gen/>" > "PROJECTS/Plant 1/ParGen.xml" && printf "%s" "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj><lastipadd><ipaddress>127.0.0.1</ipaddress></lastipadd></Conf_Settings>" > Oxlen.xml' 165 262

# The Set Communication and wM-Bus Access dialogs, each grabbed on its own with a sample
# configuration (tools/Screenshots.cpp prepares it in a temporary program folder), and the
# updater's progress window, running and at its end, with the stand-in updater against the device
# simulator on a loopback address.
build_tool
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/talven_screenshots" "$out" set_communication wmbus_access \
    wmbus_access_decimal_key wmbus_access_pasted_row update_device_refused set_communication_network_warning \
    set_communication_network_question wmbus_access_grown wmbus_access_filtered wmbus_access_import \
    listen updater_progress updater_verdict
