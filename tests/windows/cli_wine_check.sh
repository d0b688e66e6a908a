#!/usr/bin/env bash
# ravelin-cli.exe under wine against plcsim, each row of cli_cases.txt run by the Linux
# ravelin-cli and by the .exe: the request frames plcsim logs must be the row's literal bytes
# for both, and stdout, stderr and the exit status the same. COM1 and COM2 are mapped in
# wine's port table to plcsim's ptys, in one prefix of the test's own, inside a mount
# namespace where no COM name can reach a real port (tests/platform/wine_sandbox.sh).
# Usage: cli_wine_check.sh <source-dir> <work-dir> <ravelin-cli> <plcsim> <ravelin-cli.exe>
set -euo pipefail
src=$1
work=$2
cli=$3
plcsim=$4
exe=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$src/tests/platform/wine_sandbox.sh"
. "$here/cli_wine_rows.sh"

if [ "${6:-}" = --inside ]; then
  wine=$7
  hide_serial_ports || exit 1
  run_rows_inside "$wine"
  exit $?
fi

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
if [ -z "$wine" ]; then
  echo "SKIP: wine64 is not installed"
  exit 77
fi
if ! reason=$(wine_sandbox); then
  echo "SKIP: $reason"
  exit 77
fi
wine_sandbox

rm -rf "$work"
mkdir -p "$work/prefix-tmp" "$work/state"
sim_pids=()
cleanup() {
  local pid
  for pid in "${sim_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work/prefix" "$work/prefix-tmp"
}
trap cleanup EXIT

# Starts plcsim with the given options; its pty path goes to the file $1.pty, its log to $1.log.
start_sim() {
  local name=$1 line=
  shift
  "$plcsim" --log "$@" >"$work/$name.out" 2>"$work/$name.log" &
  sim_pids+=($!)
  for _ in $(seq 1 50); do
    line=$(head -n 1 "$work/$name.out" 2>/dev/null || true)
    case "$line" in RAVELIN_COM1=*) echo "${line#RAVELIN_COM1=}" >"$work/$name.pty"; return 0 ;; esac
    sleep 0.1
  done
  echo "FAILED: plcsim $* did not start"
  cat "$work/$name.log"
  return 1
}
start_sim com1 --exception 0x100:2
start_sim com2 --silent

"${sandbox[@]}" bash "$0" "$src" "$work" "$cli" "$plcsim" "$exe" --inside "$wine"
