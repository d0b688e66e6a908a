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
. "$root/bench/measure.sh"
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
mbpoll=(mbpoll -m tcp -p "$port" -a 1 -r 1 -c 10 -1 127.0.0.1)

bench_rounds "$rounds" cli_mbtcp mbpoll cli_tcp

column_median() { bench_stat "$1" "$2" | cut -d' ' -f1; }
bench_machine
echo "== $rounds interleaved rounds: plcsim --tcp at $mbtcp; plcsim's pty through $rtutcp"
bench_table cli_mbtcp cli_tcp mbpoll
awk -v a="$(column_median "$work/cli_mbtcp" 1)" -v b="$(column_median "$work/cli_tcp" 1)" \
    -v m="$(column_median "$work/mbpoll" 1)" -v ar="$(column_median "$work/cli_mbtcp" 2)" \
    -v br="$(column_median "$work/cli_tcp" 2)" -v mr="$(column_median "$work/mbpoll" 2)" \
  'BEGIN {printf "ratio to mbpoll, wall: modbus-tcp %.2f, tcp %.2f; peak memory: modbus-tcp %.2f, tcp %.2f\n", a / m, b / m, ar / mr, br / mr}'
