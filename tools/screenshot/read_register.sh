#!/usr/bin/env bash
# Screenshots of the console after "Read register" against the simulated device.
# Usage: tools/screenshot/read_register.sh BUILDDIR OUTDIR
set -euo pipefail
bin="$1/bin"
out="$2"
work=$(mktemp -d)
. "$(cd "$(dirname "$0")/../.." && pwd)/scripts/plcsim.sh"
cleanup() {
  plcsim_stop
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

plcsim_start "$bin" "$work" || exit 1
QT_QPA_PLATFORM=offscreen "$bin/ravelin-screenshot" --read-register "$out"
