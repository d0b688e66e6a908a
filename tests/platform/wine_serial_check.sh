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
. "$(dirname "$0")/wine_sandbox.sh"

# Inside the namespace: hide the machine's ports, make the prefix, map COM1, run the check.
if [ "${4:-}" = --inside ]; then
  pty=$5
  wine=$6
  peer_pid=$7
  hide_serial_ports || exit 1
  export WINEPREFIX="$work/prefix" TMPDIR="$work/prefix-tmp" WINEDEBUG="${RAVELIN_WINEDEBUG:--all}" DISPLAY=
  server="$(dirname "$wine")/wineserver"
  trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null || true' EXIT # this prefix's server only
  start=$EPOCHREALTIME
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$pty" /f >>"$work/wineboot.log" 2>&1
  # COM2: a folder, which the system refuses with access denied, as Windows a held port.
  mkdir -p "$work/not-a-port"
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM2 /t REG_SZ /d "$work/not-a-port" /f \
    >>"$work/wineboot.log" 2>&1
  # COM3: a device path with nothing there.
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM3 /t REG_SZ /d "$work/no-such-device" /f \
    >>"$work/wineboot.log" 2>&1
  "$server" -k 2>/dev/null || true # the port table is read when the prefix starts again
  "$server" -w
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

cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
if [ -z "$cxx" ]; then
  echo "SKIP: x86_64-w64-mingw32-g++ is not installed (package g++-mingw-w64-x86-64)"
  exit 77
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
mkdir -p "$work/prefix-tmp"
peer_pid=
cleanup() {
  if [ -n "$peer_pid" ] && kill -0 "$peer_pid" 2>/dev/null; then
    kill "$peer_pid"
    wait "$peer_pid" 2>/dev/null || true
  fi
  rm -rf "$work/prefix" "$work/prefix-tmp"
}
trap cleanup EXIT

flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion
       -Werror -I"$src")
for file in link/serial_win.cpp link/rs485.cpp tests/platform/serial_win_check.cpp; do
  "$cxx" "${flags[@]}" -c "$src/$file" -o "$work/$(basename "$file" .cpp).o"
done
"$cxx" -static -o "$work/serial_win_check.exe" "$work/serial_win.o" "$work/rs485.o" \
  "$work/serial_win_check.o"

: >"$work/peer.out" # there before the peer's shell opens it: read at once below
"$peer" >>"$work/peer.out" &
peer_pid=$!
pty=
for _ in $(seq 1 50); do
  pty=$(sed -n 's/^PEER=//p' "$work/peer.out")
  [ -n "$pty" ] && break
  sleep 0.1
done
if [ -z "$pty" ]; then
  echo "FAILED: the libmodbus peer did not start"
  exit 1
fi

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
