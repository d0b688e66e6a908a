#!/usr/bin/env bash
# Builds Release through scripts/build.sh and measures what the console costs. Every figure
# is taken beside its anchor in the same run and in turns (A B A B ...), so that a load on
# the machine falls on both, and printed with its ratio:
#   start to window shown and the whole process (start to exit) beside a bare Qt dialog of
#   the same controls, offscreen and under an Xvfb started for the run; peak resident memory
#   beside the bare dialog, which paints too; the console's own time per command at 1 and 112
#   registers against plcsim; CPU during the wait; Open, and what finding COM1 with no
#   RAVELIN_COMn adds; then the port listing, protocol core and journal benchmarks.
# Every port it opens is plcsim's pseudo-terminal, named by RAVELIN_COM1: never a real one.
# Usage: bench/run.sh [START_RUNS [SHORT_RUNS [FULL_RUNS]]]   (defaults 20 100 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start_runs=${1:-20}
short_runs=${2:-100}
full_runs=${3:-5}
dir="$root/build/bench"
. "$root/bench/measure.sh"
bench_build "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=ON
bin="$dir/bin"

work=$(mktemp -d)
xvfb_pid=
. "$root/scripts/plcsim.sh"
cleanup() {
  plcsim_stop
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
# Qt's runtime folder and the journal's day files stay in the run's own folder.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
export XDG_STATE_HOME="$work/state"

echo "== machine"
lscpu | sed -n 's/^Model name: *//p' | head -n 1
echo "$(nproc) logical CPUs; $(. /etc/os-release && echo "$PRETTY_NAME"); kernel $(uname -r)"
echo "Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?'); load average at start:" \
  "$(cut -d ' ' -f 1-3 /proc/loadavg)"

field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }

# $1: file to add to, rest: command. One start with the launch stamp taken just before exec;
# appends the probe's line and the whole process's milliseconds (stamp to exit).
start_once() {
  local out=$1 t0 t1 line
  shift
  t0=$EPOCHREALTIME
  line=$(RAVELIN_BENCH_T0=$t0 "$@" 2>/dev/null)
  t1=$EPOCHREALTIME
  echo "$line whole_ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", (b - a) * 1000}')" >>"$out"
}

# $1: label. The console and the bare dialog in turns, start_runs of each, after one of each
# to warm the caches; prints both medians and the ratios.
start_pair() {
  local label=$1 c="$work/$1.console" b="$work/$1.bare" size controls
  : >"$c"
  : >"$b"
  start_once "$work/warm" "$bin/bench_console_start"
  size=$(tail -n 1 "$work/warm" | field size)
  controls=$(tail -n 1 "$work/warm" | field controls)
  start_once "$work/warm" "$bin/bench_bare_dialog" "$size" "$controls"
  for _ in $(seq 1 "$start_runs"); do
    start_once "$c" "$bin/bench_console_start"
    start_once "$b" "$bin/bench_bare_dialog" "$size" "$controls"
  done
  for what in shown_ms whole_ms peak_kib; do
    awk -v l="$label" -v w="$what" -v c="$(field "$what" <"$c" | median)" \
      -v b="$(field "$what" <"$b" | median)" -v n="$start_runs" 'BEGIN {
        name = w == "shown_ms" ? "start to shown" : w == "whole_ms" ? "whole process " : "peak RSS      "
        if (w == "peak_kib")
          printf "%s %s: console %.1f MiB, bare dialog %.1f MiB, ratio %.2f (medians of %d)\n", l, name, c / 1024, b / 1024, c / b, n
        else
          printf "%s %s: console %.1f ms, bare dialog %.1f ms, ratio %.2f (medians of %d)\n", l, name, c, b, c / b, n
      }'
  done
  echo "controls ($size): $controls"
}

echo "== start: console beside the bare dialog, in turns"
QT_QPA_PLATFORM=offscreen start_pair offscreen
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ -s "$work/display" ]; then
  DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb start_pair "Xvfb     "
else
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
fi

echo "== commands against plcsim, offscreen"
plcsim_start "$bin" "$work" || exit 1
QT_QPA_PLATFORM=offscreen "$bin/bench_console_cycle" "$full_runs" "$short_runs" 50 20

echo "== port listing (sysfs, and Qt's for scale)"
"$dir/bench/ports/bench_ports" --benchmark_min_time=0.2
echo "== protocol core"
"$dir/bench/protocol/bench_protocol" --benchmark_min_time=0.2
echo "== journal: one line built and appended after the verdict"
"$dir/bench/journal/bench_journal" "$work" --benchmark_min_time=0.2
echo "== --poll summary: memory over 10^6 round trips"
"$dir/bench/poll/bench_poll_summary" 1000000
echo "== ravelin-bus: K bytes across the bus against their line time"
"$dir/bench/bus/bench_bus_pacing" "$bin/ravelin-bus" 5
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
