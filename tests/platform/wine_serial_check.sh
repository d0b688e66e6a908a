#!/usr/bin/env bash
# The Win32 serial line under wine against a pseudo-terminal: builds serial_win_check.exe with
# MinGW-w64, starts the libmodbus peer on a fresh pty, maps COM1 to that pty in wine's port
# table and runs the check in a prefix of its own, in a mount namespace where no COM name can
# reach a real port (wine_sandbox.sh), or not at all (exit 77).
# Usage: wine_serial_check.sh <source-dir> <work-dir> <peer-program>
set -euo pipefail
src=$1
work=$2
peer=$3
. "$(dirname "$0")/wine_check.sh"

# Inside the namespace: hide the machine's ports, make the prefix, map COM1, run the check.
if [ "${4:-}" = --inside ]; then
  pty=$5
  wine=$6
  peer_pid=$7
  export DISPLAY=
  start=$EPOCHREALTIME
  wine_prefix "$work"
  # COM2: a folder, which the system refuses with access denied, as Windows a held port;
  # COM3: a device path with nothing there.
  mkdir -p "$work/not-a-port"
  wine_map_ports "COM1=$pty" "COM2=$work/not-a-port" "COM3=$work/no-such-device"
  ready=$EPOCHREALTIME
  status=0
  "$wine" "$work/serial_win_check.exe" "$work/stopped" >"$work/wine.out" 2>"$work/wine.err" &
  check=$!
  # The check asks the peer to stop reading (then finds $work/stopped), and to hang up.
  for _ in $(seq 1 300); do
    if [ ! -e "$work/stopped" ] && grep -q "^STOP READING" "$work/wine.out" 2>/dev/null; then
      kill -USR2 "$peer_pid"
      for _ in $(seq 1 50); do grep -q "^stopped" "$work/peer.out" && break; sleep 0.1; done
      touch "$work/stopped"
    fi
    grep -q "^HANG UP" "$work/wine.out" 2>/dev/null && { kill -USR1 "$peer_pid"; break; }
    kill -0 "$check" 2>/dev/null || break
    sleep 0.1
  done
  wait "$check" || status=$?
  awk -v a="$start" -v b="$ready" -v c="$EPOCHREALTIME" \
    'BEGIN {printf "timing: prefix made and COM1 mapped in %.1f s, check ran in %.1f s\n", b - a, c - b}'
  cat "$work/wine.out"
  grep -q "failure(s)" "$work/wine.out" || { echo "the check did not run:"; head -20 "$work/wine.err"; }
  exit "$status"
fi

need_mingw
need_wine
need_sandbox

rm -rf "$work"
mkdir -p "$work/prefix-tmp"
trap wine_cleanup EXIT

flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion
       -Werror -I"$src")
for file in link/serial/serial_win.cpp link/serial/rs485.cpp tests/platform/serial_win_check.cpp; do
  "$cxx" "${flags[@]}" -c "$src/$file" -o "$work/$(basename "$file" .cpp).o"
done
"$cxx" -static -o "$work/serial_win_check.exe" "$work/serial_win.o" "$work/rs485.o" \
  "$work/serial_win_check.o"

wine_peer "$peer"

status=0
"${sandbox[@]}" bash "$0" "$src" "$work" "$peer" --inside "$pty" "$wine" "$peer_pid" || status=$?
kill "$peer_pid"
wait "$peer_pid" 2>/dev/null || true
peer_pid=
# What the Windows side left on the pty, seen from this side of it.
settings=$(sed -n '/^speed=/p' "$work/peer.out")
echo "the pty after the check: $settings"
if [ "$settings" != "speed=19200 cstopb=1" ]; then
  echo "FAILED: the pty should be at 19200 baud with two stop bits"
  status=1
fi
exit "$status"
