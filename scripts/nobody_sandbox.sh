# shellcheck shell=bash
# Sourced, as root, by the scripts that run programs as the user nobody, where root's rights would
# hide what they check (scripts/test_unprivileged.sh, scripts/test_installed.sh).
#   uid             the user's id (65534)
#   nobody_sandbox  makes $work, a temporary folder the user can reach (removed on exit), with bin/
#                   for root's copies of the programs and home/, tmp/ and runtime/ the user owns
#   as_nobody [NAME=VALUE...] PROGRAM [ARGUMENT...]
#                   runs PROGRAM as the user in that home, with only a minimal environment (offscreen
#                   Qt, UTF-8) and the variables given
uid=65534
if ! command -v setpriv >/dev/null; then
    echo "setpriv (util-linux) is missing: cannot run programs as uid $uid" >&2
    exit 1
fi

nobody_sandbox() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    chmod 755 "$work"
    mkdir "$work/bin" "$work/home" "$work/tmp" "$work/runtime"
    chown "$uid:$uid" "$work/home" "$work/tmp" "$work/runtime"
    chmod 700 "$work/runtime"
}

as_nobody() {
    local assignments=()
    while [[ $# -gt 0 && $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
        assignments+=("$1")
        shift
    done
    (cd "$work/home" &&
        env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
            LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' "${assignments[@]}" \
            setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@")
}
