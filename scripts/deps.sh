#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing. Usage: scripts/deps.sh [--test|--windows]
# Without an option: what building and running the console and plcsim need. With --test: also
# the tests, benchmarks, fuzzers and the packaging check. With --windows: only what
# scripts/build-windows.sh needs to build the Windows programs and their zip.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev
  libmodbus-dev
  fonts-wqy-zenhei
  # Without a desktop, run.sh runs under xvfb-run; the README's Install section needs file
  # (cpack's DEB generator) and man (the manual pages).
  xvfb xauth
  file man-db
)
test_packages=(
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-serialport-dev
  clang libclang-rt-14-dev
  desktop-file-utils dpkg-dev lintian appstream
  dbus-x11 dbus-daemon at-spi2-core python3-pyatspi x11-utils
  util-linux procps
  g++-mingw-w64-x86-64 wine64 nsis
  mbpoll
  # The monitor's captures are read back through Wireshark's Modbus RTU dissector.
  tshark
)
windows_packages=(cmake g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip nsis)
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  --windows) packages=("${windows_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
ask_administrator() {
  echo "Ask an administrator to install them, as root:" >&2
  echo "  $command_line" >&2
  exit 1
}
# sudo resets the environment: an assignment in front of sudo would not reach apt-get.
as_root=(env)
if [ "$(id -u)" -ne 0 ]; then
  # sudo must exist, and be able to ask for a password (a terminal) or need none.
  if ! command -v sudo >/dev/null || { [ ! -t 0 ] && ! sudo -n true 2>/dev/null; }; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    ask_administrator
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
if ! "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update ||
  ! "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing[@]}"; then
  echo "Installing failed (sudo or apt-get said why above); missing: ${missing[*]}" >&2
  ask_administrator
fi
