#!/usr/bin/env bash
# Runs the Windows build (scripts/windows.sh) under Wine: every test program through CTest, the
# window test of the whole road on Windows' own platform in Xvfb (main window, a new
# configuration, both dialogs saved, bank.bin, the updater against the simulator on loopback),
# and the image of a configuration with 32 keyed meters compared byte for byte with the Linux
# build's, the updater against the simulator, and the installer installed silently and
# uninstalled. Prints the counts and fails when anything failed.
#   test_windows.sh [WINDOWS_BUILD [LINUX_BUILD]]   (default: TALVEN_WIN_BUILD or build-win, and build,
#                                                    in the checkout)
# TALVEN_QT_WIN_CACHE   the cross-built Qt (as in scripts/windows.sh)
# TALVEN_WINE_JOBS      test programs run side by side (default 6)
set -euo pipefail
# One virtual display for the whole run: Wine's desktop process, started first, keeps the display
# it found for every later window.
if [[ -z ${TALVEN_WINE_XVFB:-} ]]; then
    TALVEN_WINE_XVFB=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/windows_qt.sh"
build=$(cd "${1:-$windows_build}" && pwd)
linux=${2:-$root/build}

source "$root/scripts/wine_prefix.sh"

failed=0
start=$(date +%s)
echo "== test programs under Wine =="
junit=$build/wine-tests.xml
# A program that fails is run once more: Wine now and then stalls a process (seen: one that had
# passed every case and did not end). Each one that passed only then is named below.
# The whole output of each program, so that the summary below sees every skip.
ctest --test-dir "$build" -j"${TALVEN_WINE_JOBS:-6}" --repeat until-pass:2 --output-on-failure \
    --test-output-size-passed 4000000 --test-output-size-failed 4000000 --output-junit "$junit" >"$build/wine-tests.log" 2>&1 || failed=1
grep -E '^ *[0-9]+/[0-9]+ Test|tests passed|tests failed' "$build/wine-tests.log" | tail -n 3 || true
python3 - "$build/wine-tests.log" <<'EOF'
import re, sys
first, passed = {}, set()
for line in open(sys.argv[1], encoding='utf-8', errors='replace'):
    m = re.search(r'Test +#\d+: (\S+) \.+ *(\*\*\*)?(\w+)', line)
    if not m:
        continue
    name, status = m.group(1), m.group(3)
    if status == 'Passed':
        passed.add(name)
    else:
        first.setdefault(name, status)
for name, status in sorted(first.items()):
    if name in passed:
        print(f'  passed only on a second run: {name} (first run: {status})')
EOF
# Every skipped test function (or data row) is counted with its reason; a program that ran
# nothing but skips (initTestCase and cleanupTestCase aside) is named.
python3 - "$junit" <<'EOF' || failed=1
import re, sys, xml.etree.ElementTree as ET
passed, skipped, failed, skips = [], [], [], []
for case in ET.parse(sys.argv[1]).getroot().iter('testcase'):
    name = case.get('name')
    out = ''.join(e.text or '' for e in case.iter('system-out'))
    ran = [f for f in re.findall(r'^PASS +: \S+::(\w+)\(', out, re.M)
           if f not in ('initTestCase', 'cleanupTestCase')]
    own = re.findall(r'^SKIP +: \S+::(\S+?\(.*?\)) (.*)$', out, re.M)
    skips += [f'{name}: {function} {reason.strip()}' for function, reason in own]
    if case.get('status') == 'fail' or case.find('failure') is not None:
        failed.append(name)
    elif own and not ran:
        skipped.append(name)
    else:
        passed.append(name)
print(f'Wine: {len(passed)} test programs passed, {len(skipped)} skipped everything, {len(failed)} failed; '
      f'{len(skips)} test functions skipped')
for name in skipped:
    print('  skipped everything: ' + name)
for line in skips:
    print('  skipped: ' + line[:200])
for name in failed:
    print('  FAILED: ' + name)
sys.exit(1 if failed else 0)
EOF
echo "Wine test programs: $(($(date +%s) - start)) s"
# A fresh server for the steps below: a socket a test left behind stays with the old one.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true

echo "== the whole road on Windows' own platform (Xvfb) =="
if timeout 300 "$wine" "$build/tests/tst_wholeroad.exe" -platform windows >"$build/wine-smoke.log" 2>&1; then
    grep -E '^Totals' "$build/wine-smoke.log"
else
    tail -n 30 "$build/wine-smoke.log"
    echo "FAILED: the whole road on the windows platform"
    failed=1
fi

echo "== bank.bin of 32 keyed meters: Windows against Linux =="
cli_linux=$linux/program/talvencfg-cli
cli_windows=("$wine" "$build/program/talvencfg-cli.exe")
if [[ ! -x $cli_linux ]]; then
    echo "FAILED: no Linux build at $linux (scripts/build.sh build)"
    failed=1
else
    work=$build/bank-compare
    rm -rf "$work" && mkdir -p "$work"
    {
        printf 'Enable;ManufacturerID;Address;Version;DeviceType;Key;KeyEnable;Mnemonic\r\n'
        for i in $(seq 0 31); do
            printf 'Y;KAM;0x%08X;%d;%d;%08X00112233%08X445566%02X;Y;Zähler %d\r\n' \
                $((0x12345600 + i)) $((1 + i % 5)) $((7 - i % 4)) $((0x1000 * i + 7)) $((i * 977)) "$i" $((i + 1))
        done
    } >"$work/meters.csv"
    make_image() {
        local data=$1
        shift
        "$@" --data "$data" config new "Wohnblock Süd" &&
            "$@" --data "$data" comm set "Wohnblock Süd" ip=10.1.2.3 mask=255.255.0.0 gateway=10.1.0.1 port=10002 &&
            "$@" --data "$data" meters import "Wohnblock Süd" "$work/meters.csv" &&
            "$@" --data "$data" image build "Wohnblock Süd"
    }
    if make_image "$work/linux" "$cli_linux" >"$work/linux.log" 2>&1 &&
        make_image "$(windowsPath "$work/windows")" "${cli_windows[@]}" >"$work/windows.log" 2>&1 &&
        cmp "$work/linux/PROJECTS/Wohnblock Süd/bin/bank.bin" "$work/windows/PROJECTS/Wohnblock Süd/bin/bank.bin"; then
        echo "bank.bin identical: $(sha256sum <"$work/linux/PROJECTS/Wohnblock Süd/bin/bank.bin" | cut -c1-16)..."
    else
        cat "$work/linux.log" "$work/windows.log"
        echo "FAILED: the two bank.bin differ or were not built"
        failed=1
    fi
fi

echo "== the command-line tool on a console (code page 850) and into a pipe =="
# On a console the tool writes UTF-16 through the console's call, whatever its code page; into a
# pipe UTF-8 bytes. script(1) gives Wine a terminal, on which Wine makes a console; the cursor
# movements it draws with are dropped here.
if [[ -d "$build/bank-compare/windows/PROJECTS/Wohnblock Süd" ]]; then
    data=$(windowsPath "$build/bank-compare/windows")
    # One word each, as Wine quotes an argument with blanks in a way cmd does not read.
    line=(chcp 850 '>nul' '&' "$(windowsPath "$build/program/talvencfg-cli.exe")" --data "$data" config list)
    console=$(timeout 120 script -qec "$(printf '%q ' "$wine" cmd /c "${line[@]}")" /dev/null </dev/null |
        sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r' || true)
    piped=$("${cli_windows[@]}" --data "$data" config list </dev/null | od -An -tx1 | tr -d ' \n' || true)
    # "Wohnblock Süd\n" in UTF-8.
    if [[ $console == *'Wohnblock Süd'* && $piped == 576f686e626c6f636b2053c3bc640a ]]; then
        echo "config list: 'Wohnblock Süd' on a console with code page 850, UTF-8 bytes into a pipe"
    else
        printf 'console: %s\npipe: %s\n' "$console" "$piped"
        echo "FAILED: the command-line tool's text on a console or into a pipe"
        failed=1
    fi
fi

echo "== the updater against the simulator on loopback, both under Wine =="
device=$build/bank-compare/device
bank="$build/bank-compare/windows/PROJECTS/Wohnblock Süd/bin/bank.bin"
rm -rf "$device" && mkdir -p "$device"
if [[ -f $bank ]]; then
    # Wine binds a socket asked for another loopback address to every address: 127.0.0.1 here.
    "$wine" "$build/program/talvengate-sim.exe" --address 127.0.0.1 --folder "$(windowsPath "$device")" \
        >"$build/wine-sim.log" 2>&1 &
    sim=$!
    for _ in $(seq 50); do grep -q "listening on" "$build/wine-sim.log" && break; sleep 0.2; done
    if timeout 120 "$wine" "$build/program/TCP_Talven_Update.exe" 127.0.0.1 2007 FW FR PW PR \
        "$(windowsPath "$build/program/MASTER/simTalven.sim")" "$(windowsPath "$bank")" >"$build/wine-update.log" 2>&1 &&
        cmp -s "$bank" "$device/bank.bin"; then
        echo "update completed: $(tail -n 1 "$build/wine-update.log" | tr -d '\r'); the device holds the same bank.bin"
    else
        tail -n 20 "$build/wine-update.log" "$build/wine-sim.log"
        echo "FAILED: the update on loopback under Wine"
        failed=1
    fi
    kill "$sim" 2>/dev/null || true
fi

echo "== the installer under Wine: silent install, the installed copy's data folder, uninstall =="
installer=$(find "$build/package" -maxdepth 1 -name 'talvencfg-*-setup.exe' | head -n 1)
installed=$WINEPREFIX/drive_c/TalvenCfg
if [[ -n $installer ]] && timeout 300 "$wine" "$installer" /S '/D=C:\TalvenCfg' >/dev/null 2>&1 &&
    [[ -f $installed/talvencfg-installed ]]; then
    data=$("$wine" 'C:\TalvenCfg\talvencfg-cli.exe' --print-data-dir 2>/dev/null | tr -d '\r')
    if [[ $data == *'\AppData\Local\talvencfg' ]] && find "$WINEPREFIX/drive_c" -name 'TalvenCfg.lnk' | grep -q .; then
        echo "installed: the data folder is $data; the Start-menu entry is there"
    else
        echo "FAILED: the installed copy's data folder is '$data', or its Start-menu entry is missing"
        failed=1
    fi
    # The installed copy driven as a user (from a data folder of its own), and its programs as
    # Windows reads them: subsystem, icon, version block, no symbols; its Qt Serial Port loaded.
    if [[ $data == *'\AppData\Local\talvencfg' ]]; then
        rm -rf "$("$wine" winepath -u "$data" 2>/dev/null | tr -d '\r')"
    fi
    # Qt Serial Port's test finds the installed folder's DLLs before Qt's own: it loads the
    # Qt6SerialPort.dll the installer put there.
    for program in tst_installedcopy tst_windowsprograms tst_serialportruntime; do
        path=$WINEPATH
        [[ $program == tst_serialportruntime ]] && path="C:\TalvenCfg;$(windowsPath "$cache/bin")"
        if WINEPATH=$path TALVEN_INSTALLED_PROGRAM_DIR='C:\TalvenCfg' timeout 600 "$wine" "$build/tests/$program.exe" \
            </dev/null >"$build/wine-$program.log" 2>&1; then
            echo "$program on the installed copy: $(grep -E '^Totals' "$build/wine-$program.log" | tr -d '\r')"
            grep -E '^SKIP' "$build/wine-$program.log" | sed 's/^/  /' || true
        else
            grep -E '^(FAIL|SKIP)|^Totals|failure location' "$build/wine-$program.log" | tail -n 30
            echo "FAILED: $program on the installed copy"
            failed=1
        fi
    done
    timeout 120 "$wine" 'C:\TalvenCfg\Uninstall.exe' /S >/dev/null 2>&1 || true
    for _ in $(seq 30); do [[ -f $installed/talvencfg.exe ]] || break; sleep 1; done
    if [[ -f $installed/talvencfg.exe ]]; then
        echo "FAILED: the uninstaller left talvencfg.exe"
        failed=1
    else
        echo "uninstalled"
    fi
else
    echo "FAILED: the installer did not install into C:\\TalvenCfg"
    failed=1
fi

echo "Wine tests: $(($(date +%s) - start)) s in all"
[[ $failed -eq 0 ]] && echo "Windows build: all passed under Wine" || echo "Windows build: FAILED under Wine"
exit "$failed"
