#!/usr/bin/env bash
# ravelin-cli monitor on ravelin-bus at 115200,N,8,1; a benchmark, never a test.
#  1. COUNT transactions of ravelin-cli (two plcsim stations, -a 1,2 --poll 1 --gap 2) while the
#     monitor's port gets its bytes in 16 ms chunks (--chunk-ms 16): the monitor's transactions
#     against the master's journal, one by one (0 wrong is the goal).
#  2. The line busy at full speed (requests and replies back to back) for SECONDS: the
#     monitor's CPU from /proc/PID/stat (≤ 5 % of one core is the goal).
#  3. Garbage at full speed for GARBAGE seconds: the monitor's VmRSS every 10 s (flat is the
#     goal) and its CPU; then 200 more transactions, which must all be paired right.
# Usage: bench/bus_monitor.sh [COUNT [SECONDS [GARBAGE]]]   (10000 60 600); builds Release
# into build/bench-monitor.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-10000}
busy=${2:-60}
garbage=${3:-600}
line=115200,N,8,1
dir="$root/build/bench-monitor"
. "$root/bench/measure.sh"
bench_build "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF
bin="$dir/bin"
work=$(mktemp -d "${TMPDIR:-/tmp}/bus_monitor.XXXXXX")
bus_pid=
monitor_pid=
sim_pids=()
finish() {
  local pid
  for pid in $monitor_pid "${sim_pids[@]}" $bus_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT INT TERM
export RAVELIN_JOURNAL=off
helper="$root/bench/monitor_lines.py"

# The monitor's CPU seconds so far (user + system).
cpu_seconds() {
  awk -v tck="$(getconf CLK_TCK)" '{print ($14 + $15) / tck}' "/proc/$1/stat"
}
start_monitor() { # OUT
  "$bin/ravelin-cli" -p "$mon" -s "$line" monitor --json >"$1" 2>>"$work/monitor.err" &
  monitor_pid=$!
  sleep 0.3
}
stop_monitor() {
  kill "$monitor_pid"
  wait "$monitor_pid" || true
  monitor_pid=
}
# plcsim ends a frame after 1.75 ms of silence above 19200 baud, and hears the other
# station's reply too: --gap 2 leaves it that silence before each request.
master() { # JOURNAL POLLS
  "$bin/ravelin-cli" -p "$com1" -s "$line" -w 200 --gap 2 -a 1,2 --poll 1 --count "$2" \
    --journal "$1" read-registers 0 4 >/dev/null 2>>"$work/master.err" || true
}

bench_machine
"$bin/ravelin-bus" --ports 4 --line "$line" --chunk-ms 16 --chunk-ports 4 >"$work/bus.out" \
  2>"$work/bus.err" </dev/null &
bus_pid=$!
for _ in $(seq 1 50); do grep -q '^ready$' "$work/bus.out" 2>/dev/null && break; sleep 0.1; done
com1=$(sed -n 's/^RAVELIN_COM1=//p' "$work/bus.out")
mon=$(sed -n 's/^RAVELIN_COM4=//p' "$work/bus.out")
for n in 2 3; do
  port=$(sed -n "s/^RAVELIN_COM$n=//p" "$work/bus.out")
  "$bin/plcsim" --device "$port" --address $((n - 1)) --line "$line" >"$work/sim$n.out" &
  sim_pids+=($!)
  for _ in $(seq 1 50); do grep -q '^plcsim: serving' "$work/sim$n.out" && break; sleep 0.1; done
done

echo "== 1. $count transactions, the monitor's port in 16 ms chunks"
start_monitor "$work/monitor1.jsonl"
t0=$EPOCHREALTIME
master "$work/journal1.jsonl" $((count / 2))
sleep 0.5
stop_monitor
echo "master's run: $(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.1f", b - a}') s"
python3 "$helper" compare "$work/journal1.jsonl" "$work/monitor1.jsonl" || true

echo "== 2. the line busy at full speed for $busy s"
start_monitor /dev/null
before=$(cpu_seconds "$monitor_pid")
python3 "$helper" flood "$com1" "$busy" frames
after=$(cpu_seconds "$monitor_pid")
sleep 1 # what the bus and the pseudo-terminal still hold goes out
stop_monitor
awk -v a="$before" -v b="$after" -v s="$busy" \
  'BEGIN {printf "monitor CPU: %.2f s in %d s = %.2f %% of one core\n", b - a, s, 100 * (b - a) / s}'
tail -n 6 "$work/monitor.err" | grep -m 1 '^monitor:' || true

echo "== 3. garbage at full speed for $garbage s, then 200 transactions"
start_monitor "$work/monitor3.jsonl"
before=$(cpu_seconds "$monitor_pid")
python3 "$helper" flood "$com1" "$garbage" garbage >"$work/flood.out" &
flood_pid=$!
start=$SECONDS
while kill -0 "$flood_pid" 2>/dev/null; do
  echo "$((SECONDS - start)) s: VmRSS $(sed -n 's/^VmRSS: *//p' "/proc/$monitor_pid/status")"
  sleep 10
done
wait "$flood_pid"
cat "$work/flood.out"
after=$(cpu_seconds "$monitor_pid")
awk -v a="$before" -v b="$after" -v s="$garbage" \
  'BEGIN {printf "monitor CPU: %.2f s in %d s = %.2f %% of one core\n", b - a, s, 100 * (b - a) / s}'
echo "noise lines: $(grep -c '"noise"' "$work/monitor3.jsonl" || true)"
sleep 0.2
master "$work/journal3.jsonl" 100
sleep 0.5
echo "VmRSS at the end: $(sed -n 's/^VmRSS: *//p' "/proc/$monitor_pid/status")"
stop_monitor
python3 "$helper" compare "$work/journal3.jsonl" "$work/monitor3.jsonl" --tail || true
