#!/usr/bin/env bash
# Runs the tests that behave differently for root a second time as an unprivileged user:
# test_unprivileged.sh BUILD_DIR
#
# Folder permissions do not stop root, so the tests of failed writes skip when run as root (they
# check geteuid(), directly or through TestUtil::runningAsRoot()); CI runs as root. Those test
# programs and the program folder (the command-line tool and simulator they start) are copied,
# with a home and a temporary folder, to a place the user nobody (65534) can read, and run there
# as that user: the build itself may lie in a folder only root can enter. Fails when one of them
# fails or still skips something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)

if [[ $(id -u) -ne 0 ]]; then
    echo "Not running as root: the permission tests ran unprivileged in the normal pass."
    exit 0
fi
source "$root/scripts/nobody_sandbox.sh"

mapfile -t names < <(grep -rlE --include='tst_*.cpp' 'geteuid|runningAsRoot' "$root/tests" | xargs -n1 basename | sed 's/\.cpp$//' | sort -u)
if [[ ${#names[@]} -eq 0 ]]; then
    echo "No test checks for root: nothing to run unprivileged."
    exit 0
fi

nobody_sandbox
for name in "${names[@]}"; do
    program=$(find "$build/tests" -type f -name "$name" -perm -u+x -print -quit)
    if [[ -z "$program" ]]; then
        echo "$name is not built in $build" >&2
        exit 1
    fi
    install -m 755 "$program" "$work/bin/$name"
done
cli=$(find "$build/program" -maxdepth 1 -type f -name talvencfg-cli -perm -u+x -print -quit)
if [[ -z "$cli" ]]; then
    echo "talvencfg-cli is not built in $build/program" >&2
    exit 1
fi
cp -a "$build/program" "$work/program"
chown -R root:root "$work/program"
chmod -R go-w,a+rX "$work/program"
# The screen the tests run on under CTest (tests/CMakeLists.txt): the windows open at their size.
install -m 644 "$build/tests/screen_large.json" "$work/screen_large.json"

echo "== permission tests as uid $uid (${names[*]}) =="
failed=0
passed_cases=0
for name in "${names[@]}"; do
    log="$work/$name.log"
    status=0
    as_nobody TALVEN_TEST_PROGRAM_DIR="$work/program" QT_QPA_PLATFORM="offscreen:configfile=$work/screen_large.json" \
        "$work/bin/$name" >"$log" 2>&1 || status=$?
    totals=$(grep -m1 '^Totals:' "$log" || true)
    skipped=$(sed -n 's/^Totals: .* \([0-9]*\) skipped.*/\1/p' <<<"$totals")
    if [[ $status -ne 0 || -z "$totals" || "${skipped:-1}" -ne 0 ]]; then
        cat "$log"
        echo "$name as uid $uid: FAILED (exit $status${skipped:+, $skipped skipped})"
        failed=$((failed + 1))
    else
        echo "$name as uid $uid: ${totals#Totals: }"
        passed_cases=$((passed_cases + $(sed -n 's/^Totals: \([0-9]*\) passed.*/\1/p' <<<"$totals")))
    fi
done
echo "Unprivileged run: $((${#names[@]} - failed)) of ${#names[@]} test programs passed as uid $uid," \
    "$passed_cases test cases passed"
[[ $failed -eq 0 ]]
