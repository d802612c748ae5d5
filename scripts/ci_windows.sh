#!/usr/bin/env bash
# The Windows step of scripts/test.sh: when the cross-built Qt is in its cache folder, builds the
# Windows package (scripts/windows.sh) and runs its tests under Wine (scripts/test_windows.sh),
# which compare it with the Linux build; a failure there fails the run. Otherwise one line says it
# was skipped and why: building Qt for Windows from nothing does not fit beside the Linux suite.
#   ci_windows.sh [LINUX_BUILD]   (default: build in the checkout)
# TALVEN_WIN_BUILD      the Windows build folder (default: build-win in the checkout)
# TALVEN_QT_WIN_CACHE   the cross-built Qt (as in scripts/windows.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
linux=${1:-$root/build}
if [[ ! -f $cache/talven-qt-stamp ]]; then
    echo "Windows build and Wine tests skipped: no cross-built Qt in $cache (run scripts/windows.sh once to fill it)"
    exit 0
fi
echo "== Windows build ($windows_build) and its tests under Wine =="
TALVEN_WIN_BUILD=$windows_build "$root/scripts/windows.sh"
"$root/scripts/test_windows.sh" "$windows_build" "$linux"
