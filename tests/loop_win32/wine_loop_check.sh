#!/usr/bin/env bash
# The Windows event loop under wine: builds loop_win_check.exe with MinGW-w64 (the loop, the
# Win32 serial line, the check), starts the libmodbus peer on a fresh pty, maps COM1 to it in
# wine's port table and runs the check in a prefix of its own, in a mount namespace where no
# COM name can reach a real port (tests/platform/wine_sandbox.sh), or not at all (exit 77).
# Usage: wine_loop_check.sh <source-dir> <work-dir> <peer-program>
set -euo pipefail
src=$1
work=$2
peer=$3
. "$src/tests/platform/wine_check.sh"

if [ "${4:-}" = --inside ]; then
  pty=$5
  wine=$6
  peer_pid=$7
  export DISPLAY=
  wine_prefix "$work"
  wine_map_ports "COM1=$pty"
  status=0
  "$wine" "$work/loop_win_check.exe" >"$work/wine.out" 2>"$work/wine.err" &
  check=$!
  for _ in $(seq 1 300); do
    grep -q "^HANG UP" "$work/wine.out" 2>/dev/null && { kill -USR1 "$peer_pid"; break; }
    kill -0 "$check" 2>/dev/null || break
    sleep 0.1
  done
  wait "$check" || status=$?
  cat "$work/wine.out"
  grep -q "failure(s)" "$work/wine.out" || { echo "the check did not run:"; head -20 "$work/wine.err"; }
  exit "$status"
fi

need_mingw
rm -rf "$work"
mkdir -p "$work/prefix-tmp"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion
       -Werror -I"$src")
for file in loop/event_loop_win.cpp link/serial/serial_win.cpp tests/loop_win32/loop_win_check.cpp; do
  "$cxx" "${flags[@]}" -c "$src/$file" -o "$work/$(basename "$file" .cpp).o" &
done
wait_all() { local s=0; for job in $(jobs -p); do wait "$job" || s=1; done; return $s; }
wait_all
"$cxx" -static -o "$work/loop_win_check.exe" "$work"/*.o -lws2_32
echo "built loop_win_check.exe"

need_wine built
need_sandbox built

trap wine_cleanup EXIT
wine_peer "$peer"
"${sandbox[@]}" bash "$0" "$src" "$work" "$peer" --inside "$pty" "$wine" "$peer_pid"
