#!/usr/bin/env bash
# docs/console-windows.png: ravelin.exe under wine after "Read register" of two registers from
# plcsim on COM1, its client area as windows_shot.exe saves it. Wine runs on a private Xvfb with
# no window manager (x_session.py), so the window has no title bar, in a prefix of its own with
# the dialogs' fonts replaced as in the wine tests (replace_dialog_fonts), inside a mount
# namespace where no COM name can reach a real port (tests/platform/wine_sandbox.sh).
# Usage: tools/screenshot/windows.sh WINDOWS_BIN LINUX_BIN OUT.png [ABOUT.png]
#   WINDOWS_BIN holds ravelin.exe (scripts/build-windows.sh: build/windows/bin), LINUX_BIN plcsim.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/platform/wine_sandbox.sh"

if [ "${1:-}" = --inside ]; then
  work=$2 wine=$3 exe=$4
  hide_serial_ports || exit 1
  export WINEPREFIX="$work/prefix" TMPDIR="$work/prefix-tmp" WINEDEBUG=-all
  server="$(dirname "$wine")/wineserver"
  trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null || true' EXIT # this prefix's server only
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$RAVELIN_COM1" /f >>"$work/wineboot.log" 2>&1
  replace_dialog_fonts "$wine"
  "$server" -k 2>/dev/null || true # the port table is read when the prefix starts again
  "$server" -w
  "$wine" "$exe" --no-journal >/dev/null 2>&1 &
  console=$!
  status=0
  timeout -k 5 120 "$wine" "$work/windows_shot.exe" 'Z:'"${work//\//\\}"'\console.bmp' \
    ${ABOUT:+'Z:'"${work//\//\\}"'\about.bmp'} || status=$?
  wait "$console" || true
  exit "$status"
fi

if [ $# -lt 3 ]; then
  sed -n 's/^# Usage: //p' "$0"
  exit 64
fi
exe=$(realpath "$1/ravelin.exe")
bin=$(realpath "$2")
out=$(realpath -m "$3")
about=${4:+$(realpath -m "$4")}
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -n "${DISPLAY:-}" ] || exec /usr/bin/python3 "$root/tests/accessibility/x_session.py" "$0" "$@"
wine_sandbox || exit 1

. "$root/scripts/plcsim.sh"
plcsim_work_dir
mkdir -p "$work/prefix-tmp"
"$cxx" -std=c++20 -Wall -Wextra -Werror -I"$root" -static -o "$work/windows_shot.exe" \
  "$root/tools/screenshot/windows_shot.cpp" -lgdi32
plcsim_start "$bin" "$work"
ABOUT=$about "${sandbox[@]}" bash "$0" --inside "$work" "$wine" "$exe"
plcsim_stop
/usr/bin/python3 "$root/tools/screenshot/bmp_to_png.py" "$work/console.bmp" "$out"
[ -z "$about" ] || /usr/bin/python3 "$root/tools/screenshot/bmp_to_png.py" "$work/about.bmp" "$about"
echo "$out"
