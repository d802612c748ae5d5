#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: first under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets for a bounded time each (TALVEN_FUZZ_SECONDS,
# default 30), then the normal build: the tests that behave differently for root once more as an
# unprivileged user (scripts/test_unprivileged.sh), the package installed and driven as that user
# (scripts/test_installed.sh), then all of them with their CTest summary; last the Windows build
# under Wine when the cross-built Qt is cached (scripts/ci_windows.sh), else a line saying why not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

echo "== sanitizer build (build-asan) =="
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTALVEN_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j2

echo "== fuzzing every reader of outside input (build-fuzz) =="
"$root/scripts/fuzz.sh" "${TALVEN_FUZZ_SECONDS:-30}"

echo "== normal build (build) =="
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/scripts/test_unprivileged.sh" "$root/build"
"$root/scripts/test_installed.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j2

"$root/scripts/ci_windows.sh" "$root/build"
