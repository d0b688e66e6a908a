#!/usr/bin/env bash
# The console's window carries the class the desktop entry names (StartupWMClass), so the
# desktop ties the window to its launcher although the command is lower case. Run inside
# tests/accessibility/x_session.py (a private X server); 77 without xprop and xwininfo.
set -euo pipefail
console=${1:?usage: window_class_test.sh CONSOLE DESKTOP_FILE}
desktop=${2:?usage: window_class_test.sh CONSOLE DESKTOP_FILE}
for tool in xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (package x11-utils): skipped"; exit 77; }
done
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wanted" ] || { echo "FAIL: no StartupWMClass in $desktop" >&2; exit 1; }

RAVELIN_COM1=/dev/null QT_QPA_PLATFORM=xcb "$console" --no-journal &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
window=
for _ in $(seq 1 100); do
  window=$(xwininfo -root -tree | awk '/"ModbusRTU Protocol Test"/ {print $1; exit}')
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the console ended before its window came" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no console window within 10 s" >&2; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
# WM_CLASS(STRING) = "instance", "class"
case "$class" in
  *", \"$wanted\"") echo "window class $wanted, as the desktop entry says" ;;
  *) echo "FAIL: window class is not \"$wanted\"" >&2; exit 1 ;;
esac
