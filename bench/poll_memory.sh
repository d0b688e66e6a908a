#!/usr/bin/env bash
# ravelin-cli --poll 1 against plcsim for COUNT polls, its VmRSS read every 10 s from
# /proc/PID/status: a long poll's memory stays flat (the summary keeps a fixed histogram).
# In-process, bench/poll/bench_poll_summary adds 10^6 round trips the same way.
# Usage: bench/poll_memory.sh [COUNT]   (30000, about two minutes); builds Release into
# build/bench-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-30000}
dir="$root/build/bench-cli"
. "$root/bench/measure.sh"
bench_build "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF
bin="$dir/bin"
. "$root/scripts/plcsim.sh"
plcsim_work_dir
export RAVELIN_JOURNAL=off

bench_machine
plcsim_start "$bin" "$work"
"$bin/ravelin-cli" -p "$RAVELIN_COM1" --poll 1 --count "$count" read-registers 0 2 \
  >/dev/null 2>"$work/summary" &
cli=$!
start=$SECONDS
while kill -0 "$cli" 2>/dev/null; do
  rss=$(sed -n 's/^VmRSS: *//p' "/proc/$cli/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$((SECONDS - start)) s: VmRSS $rss"
  sleep 10
done
wait "$cli" || true
plcsim_stop
cat "$work/summary"
