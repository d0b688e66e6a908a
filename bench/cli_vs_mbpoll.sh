#!/usr/bin/env bash
# Whole-process wall time and peak memory of `ravelin-cli read-registers 0 10` beside mbpoll
# reading the same ten registers from the same simulated device, paired: each round runs
# both, in alternating order, so load on the machine falls on both alike.
# Usage: bench/cli_vs_mbpoll.sh [ROUNDS]   (default 200); builds Release into build/bench-cli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
dir="$root/build/bench-cli"
. "$root/bench/measure.sh"
bench_build "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF
command -v mbpoll >/dev/null || { echo "mbpoll is not installed (apt-get install mbpoll)" >&2; exit 1; }
bin="$dir/bin"
. "$root/scripts/plcsim.sh"
plcsim_work_dir
plcsim_start "$bin" "$work"
dev=${RAVELIN_COM1}
export RAVELIN_JOURNAL=off # the journal is not what is compared here

cli=("$bin/ravelin-cli" -p "$dev" read-registers 0 10)
mbpoll=(mbpoll -m rtu -b 9600 -P none -a 1 -r 0 -c 10 -0 -1 "$dev")

bench_rounds "$rounds" mbpoll cli
bench_machine
echo "== $rounds paired rounds against plcsim on $dev"
bench_table cli mbpoll
read -r cw _ _ <<<"$(bench_stat "$work/cli" 1)"
read -r mw _ _ <<<"$(bench_stat "$work/mbpoll" 1)"
read -r cm _ _ <<<"$(bench_stat "$work/cli" 2)"
read -r mm _ _ <<<"$(bench_stat "$work/mbpoll" 2)"
awk -v cw="$cw" -v mw="$mw" -v cm="$cm" -v mm="$mm" \
  'BEGIN {printf "ratio cli/mbpoll: wall %.2f, peak memory %.2f\n", cw / mw, cm / mm}'
