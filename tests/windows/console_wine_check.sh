#!/usr/bin/env bash
# ravelin.exe end to end under wine: COM1, COM2 and COM9 mapped in wine's port table to the ptys
# of three plcsims (COM1 answers, with an exception at register 0x100; COM2 never does; COM9,
# listed by the system past the selector's six, answers), in a prefix
# of the test's own, inside a mount namespace where no COM name can reach a real port
# (tests/platform/wine_sandbox.sh), on the display it is given (x_session.py gives one).
# console_drive.exe, built here with MinGW-w64, presses the console's buttons from outside as a
# user would and checks what it shows; the requests plcsim logged on COM1 must be the ones the
# driver expects, byte for byte; the journal goes to %LOCALAPPDATA%\Ravelin.
# Usage: console_wine_check.sh <source-dir> <work-dir> <plcsim> <ravelin.exe>
set -euo pipefail
src=$1
work=$2
plcsim=$3
exe=$4
. "$src/tests/platform/wine_sandbox.sh"

if [ "${5:-}" = --inside ]; then
  wine=$6
  hide_serial_ports || exit 1
  export WINEPREFIX="$work/prefix" TMPDIR="$work/prefix-tmp" WINEDEBUG="${RAVELIN_WINEDEBUG:--all}"
  server="$(dirname "$wine")/wineserver"
  trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null || true' EXIT # this prefix's server only
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  for com in com1 com2 com9; do
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "${com^^}" /t REG_SZ /d "$(cat "$work/$com.pty")" /f \
      >>"$work/wineboot.log" 2>&1
  done
  replace_dialog_fonts "$wine" || exit 1
  "$server" -k 2>/dev/null || true # the port table is read when the prefix starts again
  "$server" -w
  "$server" -p # up until the end: the system's port list below lives only while it runs
  list_serial_ports "$wine" '\Device\Serial0=COM1' '\Device\Serial1=COM2' '\Device\Serial8=COM9' ||
    { echo "FAILED: the system's port list could not be written"; exit 1; }
  "$wine" "$exe" >"$work/ravelin.out" 2>"$work/ravelin.err" &
  console=$!
  status=0
  timeout -k 5 200 "$wine" "$work/console_drive.exe" >"$work/drive.out" 2>"$work/drive.err" || status=$?
  tr -d '\r' <"$work/drive.out"
  # The driver closed the window: the program ends of itself.
  for _ in $(seq 1 100); do kill -0 "$console" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$console" 2>/dev/null; then
    echo "FAILED: ravelin.exe is still running after its window was closed"
    kill "$console"
    status=1
  fi
  wait "$console" || { echo "FAILED: ravelin.exe exit $?"; status=1; }
  grep -q "failure(s)" "$work/drive.out" || { echo "the driver did not run:"; head -20 "$work/drive.err"; status=1; }
  # Wanted: the frames the driver expects, in order; got: what plcsim took on COM1.
  for com in COM1 COM9; do
    tag=FRAME
    [ "$com" = COM1 ] || tag=${com}FRAME
    want=$(tr -d '\r' <"$work/drive.out" | sed -n "s/^$tag //p") # the driver's stdout ends lines in \r\n
    got=$(sed -n 's/^rx \([0-9A-F ]*\).*/\1/p' "$work/${com,,}.log" | sed 's/ *$//')
    if [ -n "$want" ] && [ "$want" = "$got" ]; then
      echo "ok: $com carried exactly the $(echo "$want" | wc -l) requests expected"
    else
      echo "FAILED: the requests on $com differ (want, got):"
      diff <(echo "$want") <(echo "$got") || true
      status=1
    fi
  done
  folder=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/AppData/Local/Ravelin' | head -n 1)
  lines=$(cat "$folder/"*.jsonl 2>/dev/null | wc -l)
  transactions=$(grep -h '"verdict"' "$folder/"*.jsonl 2>/dev/null | wc -l)
  if [ -n "$folder" ] && [ "$transactions" -ge 10 ]; then
    echo "ok: the journal in ${folder#"$WINEPREFIX/"}: $lines lines, $transactions with a verdict"
  else
    echo "FAILED: no journal of the transactions in %LOCALAPPDATA%\\Ravelin ($lines lines)"
    status=1
  fi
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
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no display to make windows on (run through x_session.py)"
  exit 77
fi
if ! reason=$(wine_sandbox); then
  echo "SKIP: $reason"
  exit 77
fi
wine_sandbox

rm -rf "$work"
mkdir -p "$work/prefix-tmp"
"$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror \
  -I"$src" -static -o "$work/console_drive.exe" "$src/tests/windows/console_drive.cpp"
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
start_sim com9
"${sandbox[@]}" bash "$0" "$src" "$work" "$plcsim" "$exe" --inside "$wine"
