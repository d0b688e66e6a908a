#!/usr/bin/env bash
# What one ravelin-cli transaction costs, each figure beside its anchor in the same run:
#  - instructions per transaction (callgrind, repeatable) with the journal on and off, beside
#    mbpoll's, at 1, 10 and 125 registers;
#  - whole-process wall time beside a libmodbus one-shot client (bench/oneshot), at 9600 and
#    115200 baud, and peak RSS and CPU beside mbpoll's;
# (--poll's schedule error is bench/cli_lines.sh's.)
# Usage: bench/cli_cost.sh [ROUNDS [BEFORE_BIN]]   (100); builds Release into
# build/bench-cli. BEFORE_BIN, a folder with another build's ravelin-cli, adds it to every
# figure in the same run ("before"). Every device is plcsim on a new pseudo-terminal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-100}
before=${2:-}
dir="$root/build/bench-cli"
. "$root/bench/measure.sh"
bench_build "$dir" -DRAVELIN_BUILD_TESTS=OFF -DRAVELIN_BUILD_BENCH=OFF
for tool in mbpoll valgrind pkg-config; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
bin="$dir/bin"
cc -O2 -o "$bin/modbus_oneshot" "$root/bench/oneshot/modbus_oneshot.c" \
  $(pkg-config --cflags --libs libmodbus)
cc -O2 -static -o "$bin/launch" "$root/bench/oneshot/launch.c"
. "$root/scripts/plcsim.sh"
plcsim_work_dir
export XDG_STATE_HOME="$work/state" # the journal's day files, when on

bench_machine

# Instructions of one transaction: ravelin-cli's Session::transact (request built, sent,
# reply taken and judged, journal line) and its report; mbpoll's modbus_read_registers and
# vPrintReadValues. $1: label; rest: command. Prints "label instructions".
instructions() {
  local label=$1 out="$work/cg.out"
  shift
  # Each pattern names one function: a toggle turns collection off again in any function
  # it also matches that the first calls (cli::Session::transactOnLine, say).
  local toggles=(--toggle-collect='cli::Session::transact(*' --toggle-collect='cli::TextReport*')
  [ "$1" = mbpoll ] && toggles=(--toggle-collect=modbus_read_registers --toggle-collect=vPrintReadValues)
  valgrind --tool=callgrind --callgrind-out-file="$out" "${toggles[@]}" "$@" >/dev/null 2>"$work/cg.err" ||
    { cat "$work/cg.err" >&2; exit 1; }
  echo "$label $(sed -n 's/^totals: *//p' "$out")"
}

plcsim_start "$bin" "$work"
dev=$RAVELIN_COM1
echo "== instructions per transaction (callgrind), read-registers 0 COUNT on $dev"
printf '%-6s %10s %10s %10s %20s\n' count "cli,journal" "cli,off" mbpoll "on/mbpoll off/mbpoll"
for n in 1 10 125; do
  if [ -n "$before" ]; then
    read -r _ b < <(instructions before "$before/ravelin-cli" -p "$dev" read-registers 0 "$n")
    echo "before: $n registers, journal on: $b"
  fi
  read -r _ on < <(instructions on "$bin/ravelin-cli" -p "$dev" read-registers 0 "$n")
  read -r _ off < <(instructions off "$bin/ravelin-cli" --no-journal -p "$dev" read-registers 0 "$n")
  read -r _ mb < <(instructions mbpoll mbpoll -m rtu -b 9600 -P none -a 1 -r 0 -c "$n" -0 -1 "$dev")
  printf '%-6s %10s %10s %10s %7.2f / %.2f\n' "$n" "$on" "$off" "$mb" \
    "$(bc -l <<<"$on / $mb")" "$(bc -l <<<"$off / $mb")"
done
plcsim_stop

# Whole processes, $rounds rounds in turns. $1: baud.
processes() {
  local baud=$1
  plcsim_start "$bin" "$work" --line "$baud"
  local d=$RAVELIN_COM1
  echo "== whole process at $baud baud, read-registers 0 10, $rounds rounds in turns on $d"
  echo "   label wall_ms(median p90) cpu_ms(median) peak_kB(median)"
  local extra=()
  [ -n "$before" ] &&
    extra=(::: before "$before/ravelin-cli" -p "$d" -s "$baud,N,8,1" read-registers 0 10)
  python3 "$root/bench/process_runs.py" "$bin/launch" "$rounds" \
    cli "$bin/ravelin-cli" -p "$d" -s "$baud,N,8,1" read-registers 0 10 ::: \
    cli-nojournal "$bin/ravelin-cli" --no-journal -p "$d" -s "$baud,N,8,1" read-registers 0 10 ::: \
    oneshot "$bin/modbus_oneshot" "$d" "$baud" 10 ::: \
    mbpoll mbpoll -m rtu -b "$baud" -P none -a 1 -r 0 -c 10 -0 -1 "$d" "${extra[@]}" |
    tee "$work/proc.$baud"
  awk '{w[$1]=$2; c[$1]=$4; m[$1]=$5} END {
    printf "   ratios: wall cli/oneshot %.2f (journal off %.2f); cpu cli/mbpoll %.2f, cli/oneshot %.2f; peak cli/mbpoll %.2f, cli/oneshot %.2f\n",
      w["cli"]/w["oneshot"], w["cli-nojournal"]/w["oneshot"], c["cli"]/c["mbpoll"], c["cli"]/c["oneshot"],
      m["cli"]/m["mbpoll"], m["cli"]/m["oneshot"]
    if ("before" in w)
      printf "   before: wall /oneshot %.2f, cpu /mbpoll %.2f, peak /mbpoll %.2f\n",
        w["before"]/w["oneshot"], c["before"]/c["mbpoll"], m["before"]/m["mbpoll"]}' "$work/proc.$baud"
  plcsim_stop
}
processes 9600
processes 115200

