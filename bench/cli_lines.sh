#!/usr/bin/env bash
# ravelin-cli for test lines against plcsim: --poll 100 for 600 polls (how far each poll's
# request lies from an even schedule, in microseconds, beside a loop at absolute deadlines;
# whether that grows over the run; CPU per poll), and a whole
# scan --sweep of a silent line at every speed and parity beside the sum of its tries' waits.
# Usage: bench/cli_lines.sh [POLLS] [TRY_WAIT_MS]   (600 and 1); builds Release into
# build/bench-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
polls=${1:-600}
try_wait=${2:-1}
dir="$root/build/bench-cli"
. "$root/bench/measure.sh"
bench_build "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF
bin="$dir/bin"
. "$root/scripts/plcsim.sh"
plcsim_work_dir
export RAVELIN_JOURNAL=off

bench_machine
# Each poll's distance from an even schedule in microseconds, beside a loop at absolute
# deadlines, both stamped as plcsim logs their requests (it starts its own plcsim).
python3 "$root/bench/schedule_error.py" "$bin" "$polls"

plcsim_start "$bin" "$work" --silent
t0=$EPOCHREALTIME
"$bin/ravelin-cli" -p "$RAVELIN_COM1" scan --sweep --try-wait "$try_wait" >/dev/null 2>&1 || test $? -eq 3
t1=$EPOCHREALTIME
plcsim_stop
# The sum of the tries' waits: each at least the request and 3.5 characters at its speed.
python3 - "$t0" "$t1" "$try_wait" <<'PY'
import math, sys
t0, t1, wait = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
floor = 0
for baud in (9600, 19200, 115200, 57600, 38400, 4800, 2400, 1200):
    for parity in "NEO":
        bits = 10 if parity == "N" else 11
        least = math.ceil(11.5 * bits * 1000 / baud)
        floor += 248 * max(wait, least)
took = (t1 - t0) * 1000
print(f"silent sweep, 8 speeds x 3 parities x 248 tries, --try-wait {wait}: {took / 1000:.1f} s, "
      f"waits {floor / 1000:.1f} s, ratio {took / floor:.3f}")
PY
