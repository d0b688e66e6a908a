#!/usr/bin/env bash
# ravelin-cli for test lines against plcsim: --poll 100 for 600 polls (how far each poll's
# start lies from its deadline, whether that grows over the run, CPU per poll), and a whole
# scan --sweep of a silent line at every speed and parity beside the sum of its tries' waits.
# Usage: bench/cli_lines.sh [POLLS] [TRY_WAIT_MS]   (600 and 1); builds Release into
# build/bench-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
polls=${1:-600}
try_wait=${2:-1}
dir="$root/build/bench-cli"
if ! BUILD_TYPE=Release "$root/scripts/build.sh" "$dir" -DRAVELIN_BUILD_TESTS=OFF \
     -DRAVELIN_BUILD_BENCH=OFF >"$dir.log" 2>&1; then
  cat "$dir.log" >&2
  exit 1
fi
bin="$dir/bin"
. "$root/scripts/plcsim.sh"
plcsim_work_dir
export RAVELIN_JOURNAL=off

echo "== $(lscpu | sed -n 's/^Model name: *//p' | head -n 1); $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"
plcsim_start "$bin" "$work"
/usr/bin/time -f "%U %S" -o "$work/cpu" \
  "$bin/ravelin-cli" -p "$RAVELIN_COM1" --json --poll 100 --count "$polls" read-registers 0 10 \
  >"$work/polls.json" 2>"$work/polls.err"
plcsim_stop
# Each poll's time (ms since the epoch) less its deadline, the first poll's time plus k periods.
python3 - "$work/polls.json" "$work/cpu" "$polls" <<'PY'
import datetime, json, statistics, sys
times = []
for line in open(sys.argv[1]):
    t = json.loads(line)["time"].replace("Z", "+00:00")
    times.append(datetime.datetime.fromisoformat(t).timestamp() * 1000)
errors = [t - (times[0] + 100 * k) for k, t in enumerate(times)]
user, system = map(float, open(sys.argv[2]).read().split())
tenth = max(1, len(errors) // 10)
print(f"poll 100 ms x {len(times)}: schedule error median {statistics.median(errors):.1f} ms, "
      f"max {max(errors):.1f} ms (time stamps in whole ms)")
print(f"  drift: first tenth median {statistics.median(errors[:tenth]):.1f} ms, "
      f"last tenth median {statistics.median(errors[-tenth:]):.1f} ms")
print(f"  CPU per poll {(user + system) * 1000 / len(times):.3f} ms (user {user:.2f} s, system {system:.2f} s)")
PY
tail -n 3 "$work/polls.err"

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
