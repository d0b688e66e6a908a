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
. "$src/tests/platform/wine_sandbox.sh"

if [ "${4:-}" = --inside ]; then
  pty=$5
  wine=$6
  peer_pid=$7
  hide_serial_ports || exit 1
  export WINEPREFIX="$work/prefix" TMPDIR="$work/prefix-tmp" WINEDEBUG="${RAVELIN_WINEDEBUG:--all}" DISPLAY=
  server="$(dirname "$wine")/wineserver"
  trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null || true' EXIT # this prefix's server only
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$pty" /f >>"$work/wineboot.log" 2>&1
  "$server" -k 2>/dev/null || true # the port table is read when the prefix starts again
  "$server" -w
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

cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
if [ -z "$cxx" ]; then
  echo "SKIP: x86_64-w64-mingw32-g++ is not installed (package g++-mingw-w64-x86-64)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/prefix-tmp"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion
       -Werror -I"$src")
for file in loop/event_loop_win.cpp link/serial_win.cpp tests/loop_win32/loop_win_check.cpp; do
  "$cxx" "${flags[@]}" -c "$src/$file" -o "$work/$(basename "$file" .cpp).o" &
done
wait_all() { local s=0; for job in $(jobs -p); do wait "$job" || s=1; done; return $s; }
wait_all
"$cxx" -static -o "$work/loop_win_check.exe" "$work"/*.o -lws2_32
echo "built loop_win_check.exe"

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
if [ -z "$wine" ]; then
  echo "SKIP: built; wine64 is not installed, nothing run"
  exit 77
fi
if ! reason=$(wine_sandbox); then
  echo "SKIP: built; $reason"
  exit 77
fi
wine_sandbox

peer_pid=
cleanup() {
  if [ -n "$peer_pid" ] && kill -0 "$peer_pid" 2>/dev/null; then
    kill "$peer_pid"
    wait "$peer_pid" 2>/dev/null || true
  fi
  rm -rf "$work/prefix" "$work/prefix-tmp"
}
trap cleanup EXIT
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
"${sandbox[@]}" bash "$0" "$src" "$work" "$peer" --inside "$pty" "$wine" "$peer_pid"
