#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator from its program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
program="$root/build/program"
if [[ -x "$program/talvencfg" ]]; then
    exec "$program/talvencfg" "$@"
fi
exec "$program/talvencfg-cli" --help
