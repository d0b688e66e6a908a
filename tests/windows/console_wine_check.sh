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
. "$src/tests/platform/wine_check.sh"

if [ "${5:-}" = --inside ]; then
  wine=$6
  wine_prefix "$work"
  replace_dialog_fonts "$wine" || exit 1
  wine_map_ports "COM1=$(cat "$work/com1.pty")" "COM2=$(cat "$work/com2.pty")" \
    "COM9=$(cat "$work/com9.pty")"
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

need_mingw
need_wine
need_display
need_sandbox

rm -rf "$work"
mkdir -p "$work/prefix-tmp"
"$cxx" -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror \
  -I"$src" -static -o "$work/console_drive.exe" "$src/tests/windows/console_drive.cpp"
trap wine_cleanup EXIT
wine_plcsim com1 --exception 0x100:2
wine_plcsim com2 --silent
wine_plcsim com9
"${sandbox[@]}" bash "$0" "$src" "$work" "$plcsim" "$exe" --inside "$wine"
