#!/usr/bin/env bash
# Redraws the button pictures and the logo (widgets/glyphs) and the desktop icon (packaging/)
# with the project's own drawing tool: draw_glyphs.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target talven_draw_glyphs
QT_QPA_PLATFORM=offscreen "$build/tools/talven_draw_glyphs" "$root/widgets/glyphs"
mv "$root/widgets/glyphs/talvencfg.png" "$root/packaging/talvencfg.png"
