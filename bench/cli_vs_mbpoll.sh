#!/usr/bin/env bash
# Whole-process wall time and peak memory of `ravelin-cli read-registers 0 10` beside mbpoll
# reading the same ten registers from the same simulated device, paired: each round runs
# both, in alternating order, so load on the machine falls on both alike.
# Usage: bench/cli_vs_mbpoll.sh [ROUNDS]   (default 200); builds Release into build/bench-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
dir="$root/build/bench-cli"
if ! BUILD_TYPE=Release "$root/scripts/build.sh" "$dir" -DRAVELIN_BUILD_TESTS=OFF \
     -DRAVELIN_BUILD_BENCH=OFF >"$dir.log" 2>&1; then
  cat "$dir.log" >&2
  exit 1
fi
command -v mbpoll >/dev/null || { echo "mbpoll is not installed (apt-get install mbpoll)" >&2; exit 1; }
bin="$dir/bin"
. "$root/scripts/plcsim.sh"
plcsim_work_dir
plcsim_start "$bin" "$work"
dev=${RAVELIN_COM1}
export RAVELIN_JOURNAL=off # the journal is not what is compared here

cli=("$bin/ravelin-cli" -p "$dev" read-registers 0 10)
poll=(mbpoll -m rtu -b 9600 -P none -a 1 -r 0 -c 10 -0 -1 "$dev")

# $1: label; rest: command. Appends "wall_ms peak_kB" to $work/$label; the run must succeed.
measure() {
  local label=$1 t0 t1
  shift
  t0=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out" 2>&1 || {
    echo "$label failed:" >&2
    cat "$work/out" >&2
    exit 1
  }
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", (b - a) * 1000}') $(tail -n 1 "$work/rss")" \
    >>"$work/$label"
}

for _ in 1 2 3; do # warm the page cache for both
  measure warm "${cli[@]}"
  measure warm "${poll[@]}"
done
: >"$work/cli"
: >"$work/mbpoll"
for i in $(seq 1 "$rounds"); do
  if ((i % 2)); then
    measure cli "${cli[@]}"
    measure mbpoll "${poll[@]}"
  else
    measure mbpoll "${poll[@]}"
    measure cli "${cli[@]}"
  fi
done

stat() { # $1: file, $2: column -> "median p90 max"
  cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR]=$1} END {printf "%s %s %s", v[int((NR+1)/2)], v[int(NR*0.9)], v[NR]}'
}
echo "== $(lscpu | sed -n 's/^Model name: *//p' | head -n 1); $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== $rounds paired rounds against plcsim on $dev"
printf '%-12s %28s %24s\n' "" "wall ms (median p90 max)" "peak kB (median p90 max)"
for label in cli mbpoll; do
  printf '%-12s %28s %24s\n' "$label" "$(stat "$work/$label" 1)" "$(stat "$work/$label" 2)"
done
read -r cw _ _ <<<"$(stat "$work/cli" 1)"
read -r mw _ _ <<<"$(stat "$work/mbpoll" 1)"
read -r cm _ _ <<<"$(stat "$work/cli" 2)"
read -r mm _ _ <<<"$(stat "$work/mbpoll" 2)"
awk -v cw="$cw" -v mw="$mw" -v cm="$cm" -v mm="$mm" \
  'BEGIN {printf "ratio cli/mbpoll: wall %.2f, peak memory %.2f\n", cw / mw, cm / mm}'
