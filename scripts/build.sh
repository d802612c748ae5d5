#!/usr/bin/env bash
# Configures and builds one build folder: build.sh DIR [cmake options...]
set -euo pipefail
if [[ $# -lt 1 || -z $1 ]]; then
    echo "usage: $0 DIR [CMAKE_OPTION...]" >&2
    exit 2
fi
dir=$1
shift
launcher=()
# A compiler cache, where installed, shares work between build folders.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
