#!/usr/bin/env bash
# Builds Release and measures what the console costs, each figure beside its floor:
#   click to verdict against plcsim (the fixed 2 s wait plus the console's own overhead),
#   start to window shown and resident memory beside a bare Qt dialog of the same controls,
#   CPU during the wait beside `sleep 2`, and the protocol core's benchmark.
# Usage: bench/run.sh [START_RUNS [FULL_RUNS [SHORT_RUNS]]]   (defaults 10 20 100)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start_runs=${1:-10}
full_runs=${2:-20}
short_runs=${3:-100}
dir="$root/build/bench"
mkdir -p "$root/build"
if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=ON &&
       cmake --build "$dir" -j "$(nproc)"; } >"$dir.log" 2>&1; then
  cat "$dir.log" >&2
  exit 1
fi
bin="$dir/bin"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

work=$(mktemp -d)
. "$root/scripts/plcsim.sh"
cleanup() {
  plcsim_stop
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

echo "== machine"
lscpu | sed -n 's/^Model name: *//p' | head -n 1
echo "$(nproc) logical CPUs; $(. /etc/os-release && echo "$PRETTY_NAME"); kernel $(uname -r)"
echo "Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?'), platform $QT_QPA_PLATFORM"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }

# $1: label, rest: command; runs it start_runs times with the launch stamp just before exec.
start_figures() {
  local label=$1; shift
  : >"$work/$label"
  for _ in $(seq 1 "$start_runs"); do
    RAVELIN_BENCH_T0=$EPOCHREALTIME "$@" 2>/dev/null >>"$work/$label"
  done
}

echo "== start to window shown, resident memory (median of $start_runs)"
start_figures console "$bin/bench_console_start"
size=$(head -n 1 "$work/console" | field size)
controls=$(head -n 1 "$work/console" | field controls)
start_figures bare "$bin/bench_bare_dialog" "$size" "$controls"
c_ms=$(field shown_ms <"$work/console" | median); b_ms=$(field shown_ms <"$work/bare" | median)
c_kib=$(field rss_kib <"$work/console" | median); b_kib=$(field rss_kib <"$work/bare" | median)
echo "controls ($size): $controls"
awk -v c="$c_ms" -v b="$b_ms" 'BEGIN {printf "start to shown: console %.1f ms, bare QDialog %.1f ms (ratio %.2f)\n", c, b, c / b}'
awk -v c="$c_kib" -v b="$b_kib" 'BEGIN {printf "resident memory: console %.1f MiB, bare QDialog %.1f MiB (ratio %.2f)\n", c / 1024, b / 1024, c / b}'
# The port selector's tooltips look up where COM1..COM6 lead; with every name set by
# environment no serial-port scan runs, which shows what the scans cost.
(
  for n in 1 2 3 4 5 6; do export "RAVELIN_COM$n=/dev/null"; done
  start_figures noscan "$bin/bench_console_start"
)
n_ms=$(field shown_ms <"$work/noscan" | median)
awk -v c="$n_ms" -v b="$b_ms" 'BEGIN {printf "start to shown with RAVELIN_COM1..6 set (no port scan): console %.1f ms (ratio %.2f)\n", c, c / b}'

echo "== click to verdict against plcsim"
plcsim_start "$bin" "$work" || exit 1
"$bin/bench_console_cycle" "$full_runs" "$short_runs" 50 2> >(grep -v XDG_RUNTIME_DIR >&2)

echo "== port listing (sysfs, and Qt's for scale)"
"$dir/bench/ports/bench_ports" --benchmark_min_time=0.2
echo "== protocol core"
"$dir/bench/protocol/bench_protocol" --benchmark_min_time=0.2

echo "== journal: one line built and appended after the verdict"
"$dir/bench/journal/bench_journal" "$work" --benchmark_min_time=0.2
