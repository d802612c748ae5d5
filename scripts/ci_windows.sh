#!/usr/bin/env bash
# The Windows step of scripts/test.sh: when the cross-built Qt is in its cache folder, builds the
# Windows package (scripts/windows.sh) and runs its tests under Wine (scripts/test_windows.sh);
# a failure there fails the run. Otherwise one line says it was skipped and why: building Qt for
# Windows from nothing does not fit beside the Linux suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TALVEN_QT_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/talvencfg/qt-6.4.2-mingw64}
if [[ ! -f $cache/talven-qt-stamp ]]; then
    echo "Windows build and Wine tests skipped: no cross-built Qt in $cache (run scripts/windows.sh once to fill it)"
    exit 0
fi
echo "== Windows build (build-win) and its tests under Wine =="
"$root/scripts/windows.sh"
"$root/scripts/test_windows.sh" "$root/build-win" "$root/build"
