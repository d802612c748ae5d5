# Sourced by the Wine scripts (scripts/test_windows.sh, scripts/screenshot_windows.sh) with
# $build (the Windows build folder) and $cache (the cross-built Qt) set: a private Wine prefix in
# the build folder, set up once, and the wineserver of that prefix ended on exit.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[[ -x $wine ]] || { echo "No Wine: run scripts/windows.sh first." >&2; exit 1; }

# A private Wine prefix in the build folder; no Mono or Gecko to be offered.
export WINEPREFIX=${TALVEN_WINEPREFIX:-$build/wine}
export WINEDEBUG=-all
# Non-ASCII file names and arguments ("Wohnblock Süd") pass through Wine as UTF-8.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
windowsPath() { local p=${1//\//\\}; echo "Z:$p"; }
# Qt's DLLs for the test programs; the programs' own folder has them too.
export WINEPATH="$(windowsPath "$cache/bin");$(windowsPath "$build/program")"
# Stray Wine helpers would keep the pipes of a caller open.
trap '"$wineserver" -k 2>/dev/null || true' EXIT

if [[ ! -f $WINEPREFIX/talven-ready ]]; then
    "$wine" wineboot -i >/dev/null 2>&1 || true
    # Wine hands a program no environment variable whose name starts with QT_: they come from
    # the prefix's registry instead.
    while IFS='=' read -r name value; do
        "$wine" reg add 'HKCU\Environment' /v "$name" /d "$value" /f >/dev/null 2>&1
    done <<EOF
QT_QPA_PLATFORM=offscreen:configfile=$build/tests/screen_large.json
QT_FORCE_STDERR_LOGGING=1
QT_LOGGING_RULES=qt.qpa.*=false
QT_PLUGIN_PATH=$(windowsPath "$cache/plugins")
EOF
    "$wineserver" -w
    touch "$WINEPREFIX/talven-ready"
fi

# The server and Wine's own helper processes started here, apart from any output pipe: started by
# the first test instead, they would inherit its pipe and keep it open to the end.
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
