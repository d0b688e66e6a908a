#!/usr/bin/env bash
# Sets up, builds and opens the console. Without RAVELIN_COM1 set, COM1 is the simulated
# device tools/plcsim on a fresh pseudo-terminal; closing the console stops it.
# Usage: scripts/run.sh [--hardware] [plcsim options...]   (--help: plcsim's options)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

dir="$root/build/run"
bin="$dir/bin"

for arg in "$@"; do
  case "$arg" in
    -h | --help)
      # At once, before installing or building anything.
      echo "Usage: scripts/run.sh [--hardware] [plcsim options...]"
      echo "  --hardware  the console alone, COM names leading to the machine's serial ports"
      echo "Other options go to the simulated device:"
      echo
      [ -x "$bin/plcsim" ] && exec "$bin/plcsim" --help
      echo "  (listed here once built; until then see $root/tools/plcsim/README.md)"
      exit 0
      ;;
  esac
done
# Checked before the build, which takes a while.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  virtual="xvfb-run -a $0"
  # deps.sh installs xvfb-run (packages xvfb and xauth) with the rest.
  command -v xvfb-run >/dev/null || virtual="$(dirname "$0")/deps.sh && $virtual"
  echo "No display found. Run this from a desktop session, or under a virtual one: $virtual" >&2
  exit 1
fi

"$root/scripts/deps.sh"
# The build's output goes to a log, shown only when the build fails.
echo "Building into $dir (the first time takes a minute; log: $dir.log)"
mkdir -p "$root/build"
if ! BUILD_TYPE=Release "$root/scripts/build.sh" "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF \
    >"$dir.log" 2>&1; then
  tail -n 40 "$dir.log" >&2
  echo "The build failed; the whole log is in $dir.log" >&2
  exit 1
fi

if [ "${1:-}" = "--hardware" ] || [ -n "${RAVELIN_COM1:-}" ]; then
  [ "${1:-}" = "--hardware" ] && shift
  exec "$bin/ravelin"
fi

. "$root/scripts/plcsim.sh"
plcsim_work_dir

plcsim_start "$bin" "$work" "$@" || exit 1
echo "Simulated device on $RAVELIN_COM1 as COM1 (slave address 1, 9600,N,8,1)."
"$bin/ravelin"
