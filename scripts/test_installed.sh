#!/usr/bin/env bash
# The installed copy, end to end: test_installed.sh BUILD_DIR (a normal build with the tests).
# Builds the .deb (scripts/package.sh), checks it (lintian, desktop-file-validate, appstreamcli),
# unpacks it into a root-owned folder that others may not write, then as the user nobody (65534)
# with an empty HOME drives the configurator through a whole configuration (tst_installedcopy) and
# asks talvencfg-cli which data folder it uses and to decrypt a telegram; a second start stays out
# and an updater left running outlives the configurator. Fails when anything was written into the unpacked
# program, or the user's files are not where they belong. Needs root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)

if [[ $(id -u) -ne 0 ]]; then
    echo "Not running as root: the installed-copy test needs root to unpack and switch user; skipped."
    exit 0
fi
source "$root/scripts/nobody_sandbox.sh"

# Packaged from the build that was just tested (its install prefix becomes /usr), which costs
# seconds; scripts/package.sh alone makes the Release package.
deb=$("$root/scripts/package.sh" "$build" | tail -n 1)
echo "== package: $deb =="

nobody_sandbox
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
chown -R root:root "$work/unpacked"
chmod -R go-w "$work/unpacked"
program="$work/unpacked/usr/lib/talvencfg"

echo "== checks of the package =="
lintian --fail-on error "$deb"
desktop-file-validate "$work/unpacked/usr/share/applications/talvencfg.desktop"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/example.talvengate.talvencfg.metainfo.xml"

snapshot() { (cd "$work/unpacked" && find . -printf '%p %y %s %m %T@\n' | sort); }
before=$(snapshot)

echo "== the configurator as uid $uid =="
install -m 755 "$build/tests/tst_installedcopy" "$work/bin/"
as_nobody TALVEN_INSTALLED_PROGRAM_DIR="$program" "$work/bin/tst_installedcopy" >"$work/test.log" 2>&1 ||
    { cat "$work/test.log"; echo "tst_installedcopy failed" >&2; exit 1; }
grep -q '^Totals: [1-9][0-9]* passed, 0 failed, 0 skipped' "$work/test.log" || { cat "$work/test.log"; exit 1; }

# The updater left running by the last case outlives the configurator: nothing answers it, so it
# ends seconds after the test program, and its last line is in the log the verdict named.
updater_log="$work/home/.local/share/talvencfg/PROJECTS/Plant 1/updater.log"
for _ in $(seq 100); do
    grep -q 'update failed' "$updater_log" 2>/dev/null && break
    sleep 0.1
done
grep -q 'update failed: the device at 127.0.0.9:2007 does not answer' "$updater_log" ||
    { cat "$updater_log" 2>&1; echo "the updater did not write its end into its log after the configurator ended" >&2; exit 1; }

# The installed program itself starts (through its link on the PATH) and keeps running until
# stopped; it writes nothing into its own folder either.
status=0
as_nobody timeout -s TERM 5 "$work/unpacked/usr/bin/talvencfg" >"$work/start.log" 2>&1 || status=$?
[[ $status -eq 124 ]] || { cat "$work/start.log"; echo "talvencfg ended early (status $status)" >&2; exit 1; }

data="$work/home/.local/share/talvencfg"
printed=$(as_nobody "$work/unpacked/usr/bin/talvencfg-cli" --print-data-dir)
[[ "$printed" == "$data" ]] || { echo "talvencfg-cli --print-data-dir said '$printed', not '$data'" >&2; exit 1; }

# AES comes from the module in the program folder's modules/, loaded only when a telegram is decrypted.
opened=$(as_nobody "$work/unpacked/usr/bin/talvencfg-cli" telegram show 1E44A2057856341200037A350010051E34C77CFE6C59B154B663297FE6C3F7 \
    --key 000102030405060708090A0B0C0D0E0F)
grep -qx 'key: correct' <<<"$opened" || { echo "$opened"; echo "talvencfg-cli telegram show: no AES" >&2; exit 1; }

# The device simulator is on the PATH, with its man page, and names its defaults.
helped=$(as_nobody "$work/unpacked/usr/bin/talvengate-sim" --help)
grep -q '(default: 127.0.0.1)' <<<"$helped" && grep -q '(default: 2007)' <<<"$helped" ||
    { echo "$helped"; echo "talvengate-sim --help names no defaults" >&2; exit 1; }
[[ -f "$work/unpacked/usr/share/man/man1/talvengate-sim.1.gz" ]] || { echo "no man page for talvengate-sim" >&2; exit 1; }

for file in Oxlen.xml "PROJECTS/Plant 1/ParGen.xml" "PROJECTS/Plant 1/wMBus_Access.xml" "PROJECTS/Plant 1/bin/bank.bin"; do
    [[ -f "$data/$file" ]] || { echo "missing in the user's data folder: $file" >&2; exit 1; }
done
after=$(snapshot)
if [[ "$before" != "$after" ]]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    echo "something was written into the unpacked program" >&2
    exit 1
fi
echo "Installed copy: the whole road as uid $uid wrote only $data; talvencfg-cli agrees and decrypts; lintian," \
    "desktop-file-validate and appstreamcli passed"
