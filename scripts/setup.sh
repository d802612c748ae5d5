#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or prints the apt-get line to run.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libssl-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # The USB wM-Bus receivers' serial port (the module talven_serial).
    qt6-serialport-dev
    xvfb xauth fonts-dejavu-core fonts-liberation2
    # The .deb and its checks (scripts/package.sh, scripts/test_installed.sh).
    dpkg-dev file lintian desktop-file-utils appstream
    # The report's PDF read back and drawn by the tests and the screenshots (pdftotext, pdftoppm).
    poppler-utils
)
# Extra packages a caller asks for (for example the fuzzing run).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
