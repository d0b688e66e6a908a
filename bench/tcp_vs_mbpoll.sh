#!/usr/bin/env bash
# Whole-process wall time and peak memory of `ravelin-cli read-registers 0 10` over TCP beside
# mbpoll's Modbus TCP read of the same ten registers, all on 127.0.0.1:
#   cli_mbtcp  ravelin-cli -p modbus-tcp:...  against plcsim --tcp
#   mbpoll     mbpoll -m tcp                  against the same plcsim --tcp
#   cli_tcp    ravelin-cli -p tcp:...         RTU frames through a device server (a bridge
#                                             to plcsim's pty), plcsim behind it
# Paired and interleaved: each round runs all three, in an order that turns each round, so
# load on the machine falls on all alike.
# Usage: bench/tcp_vs_mbpoll.sh [ROUNDS]   (default 200); builds Release into build/bench-tcp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
dir="$root/build/bench-tcp"
mkdir -p "$root/build"
if ! { cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DRAVELIN_BUILD_TESTS=OFF \
         -DRAVELIN_BUILD_BENCH=ON &&
       cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target ravelin-cli plcsim ravelin-tcp-bridge; } \
     >"$dir.log" 2>&1; then
  cat "$dir.log" >&2
  exit 1
fi
command -v mbpoll >/dev/null || { echo "mbpoll is not installed (scripts/deps.sh --test)" >&2; exit 1; }
bin="$dir/bin"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
export RAVELIN_JOURNAL=off # the journal is not what is compared here

# $1: output file; rest: command started in the background. Waits for its first line.
start() {
  local out=$1
  shift
  "$@" >"$out" &
  pids+=($!)
  for _ in $(seq 1 50); do
    [ -s "$out" ] && break
    sleep 0.1
  done
  [ -s "$out" ] || { echo "did not start: $*" >&2; exit 1; }
}
start "$work/mbtcp" "$bin/plcsim" --tcp 0
mbtcp=$(head -n 1 "$work/mbtcp")
start "$work/pty" "$bin/plcsim"
pty=$(head -n 1 "$work/pty" | sed 's/^RAVELIN_COM1=//')
start "$work/bridge" "$bin/ravelin-tcp-bridge" "$pty"
rtutcp=$(head -n 1 "$work/bridge")
port=${mbtcp##*:}

cli_mbtcp=("$bin/ravelin-cli" -p "$mbtcp" read-registers 0 10)
cli_tcp=("$bin/ravelin-cli" -p "$rtutcp" read-registers 0 10)
poll=(mbpoll -m tcp -p "$port" -a 1 -r 1 -c 10 -1 127.0.0.1)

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
run() {
  case $1 in
    cli_mbtcp) measure cli_mbtcp "${cli_mbtcp[@]}" ;;
    cli_tcp) measure cli_tcp "${cli_tcp[@]}" ;;
    mbpoll) measure mbpoll "${poll[@]}" ;;
  esac
}

for _ in 1 2 3; do # warm the page cache for all
  for l in cli_mbtcp mbpoll cli_tcp; do run "$l"; mv "$work/$l" "$work/warm_$l"; done
done
orders=("cli_mbtcp mbpoll cli_tcp" "mbpoll cli_tcp cli_mbtcp" "cli_tcp cli_mbtcp mbpoll")
for i in $(seq 1 "$rounds"); do
  for l in ${orders[$((i % 3))]}; do run "$l"; done
done

stat() { # $1: file, $2: column -> "median p90 max"
  cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR]=$1} END {printf "%s %s %s", v[int((NR+1)/2)], v[int(NR*0.9)], v[NR]}'
}
median() { stat "$1" "$2" | cut -d' ' -f1; }
echo "== $(lscpu | sed -n 's/^Model name: *//p' | head -n 1); $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== $rounds interleaved rounds: plcsim --tcp at $mbtcp; plcsim's pty through $rtutcp"
printf '%-12s %28s %24s\n' "" "wall ms (median p90 max)" "peak kB (median p90 max)"
for label in cli_mbtcp cli_tcp mbpoll; do
  printf '%-12s %28s %24s\n' "$label" "$(stat "$work/$label" 1)" "$(stat "$work/$label" 2)"
done
awk -v a="$(median "$work/cli_mbtcp" 1)" -v b="$(median "$work/cli_tcp" 1)" \
    -v m="$(median "$work/mbpoll" 1)" -v ar="$(median "$work/cli_mbtcp" 2)" \
    -v br="$(median "$work/cli_tcp" 2)" -v mr="$(median "$work/mbpoll" 2)" \
  'BEGIN {printf "ratio to mbpoll, wall: modbus-tcp %.2f, tcp %.2f; peak memory: modbus-tcp %.2f, tcp %.2f\n", a / m, b / m, ar / mr, br / mr}'
