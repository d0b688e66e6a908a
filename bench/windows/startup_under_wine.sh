#!/usr/bin/env bash
# Start to window shown under wine: the bare Win32 dialog of the console's controls
# (bare_dialog.cpp, built here with MinGW-w64) beside a second program, in turns (bare,
# other, bare, other, ...) in one wine session, so that a load on the machine falls on both.
# Each run is timed from just before wine starts it to its exit: both end as soon as their
# window has painted. Prints the medians and the ratio other / bare.
# Wine runs in its own prefix, inside the mount namespace of tests/platform/wine_sandbox.sh
# (no COM name reaches a real port), on an Xvfb started for the run. Nothing opens a port.
# Usage: bench/windows/startup_under_wine.sh [RUNS [PROGRAM.exe [ARGUMENT...]]]
#   RUNS (default 20) of each; PROGRAM is run with its ARGUMENTs, for ravelin.exe the one
#   that makes it end once shown (--exit-when-shown). Without PROGRAM only the anchor runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/tests/platform/wine_sandbox.sh"
. "$root/bench/measure.sh"

# Inside the namespace: the prefix, one warm start of each, then the runs in turns.
if [ "${1:-}" = --inside ]; then
  work=$2
  runs=$3
  shift 3
  hide_serial_ports || exit 1
  wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
  server="$(dirname "$(readlink -f "$wine")")/wineserver"
  [ -x "$server" ] || server=$(command -v wineserver)
  export WINEPREFIX="$work/prefix" TMPDIR="$work/prefix-tmp" WINEDEBUG=-all
  mkdir -p "$WINEPREFIX" "$TMPDIR"
  trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null || true' EXIT # this prefix's server only
  "$server" -p # one session for every run
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  # Xvfb has no window manager: a managed window's end waits 2 s for one to withdraw it
  # (wine's X11 driver), at every exit, which would hide the start in the figures.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$work/wineboot.log" 2>&1
  # $1: file to add the milliseconds to, rest: the program and its arguments.
  once() {
    local out=$1 t0 t1
    shift
    t0=$EPOCHREALTIME
    "$wine" "$@" >>"$out.log" 2>>"$work/wine.err" </dev/null ||
      { echo "FAILED: $* (exit $?)" >&2; return 1; }
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", (b - a) * 1000}' >>"$out"
  }
  once "$work/warm" "$work/bare_dialog.exe"
  [ $# -gt 0 ] && once "$work/warm" "$@"
  : >"$work/bare"
  : >"$work/other"
  : >"$work/bare.log"
  for _ in $(seq 1 "$runs"); do
    once "$work/bare" "$work/bare_dialog.exe"
    [ $# -gt 0 ] && once "$work/other" "$@"
  done
  bare=$(median <"$work/bare")
  inside=$(sed -n 's/^shown_ms=\([0-9.]*\).*/\1/p' "$work/bare.log" | median)
  echo "bare dialog ($(sed -n 's/.*controls=//p' "$work/bare.log" | head -n 1)):"
  echo "  start to exit, median of $runs: $bare ms (shown $inside ms after its process was made)"
  if [ $# -gt 0 ]; then
    other=$(median <"$work/other")
    echo "$(basename "$1") ${*:2}:"
    echo "  start to exit, median of $runs: $other ms"
    awk -v a="$other" -v b="$bare" 'BEGIN {printf "ratio: %.2f (goal <= 1.2)\n", a / b}'
  fi
  exit 0
fi

runs=${1:-20}
[ $# -gt 0 ] && shift
program=()
if [ $# -gt 0 ]; then
  program=("$(realpath "$1")" "${@:2}")
fi
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
if [ -z "$cxx" ] || [ -z "$wine" ] || ! command -v Xvfb >/dev/null; then
  echo "needs x86_64-w64-mingw32-g++, wine64 and Xvfb (scripts/deps.sh --windows, xvfb)" >&2
  exit 1
fi
if ! reason=$(wine_sandbox); then
  echo "$reason" >&2
  exit 1
fi
wine_sandbox

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$cxx" -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" -static -s -mwindows \
  -o "$work/bare_dialog.exe" "$here/bare_dialog.cpp" "$root/res/console_template.cpp"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

echo "== machine: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) logical CPUs," \
  "$("$wine" --version), load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
DISPLAY=":$(head -n 1 "$work/display")" "${sandbox[@]}" bash "$0" --inside "$work" "$runs" \
  "${program[@]}"
