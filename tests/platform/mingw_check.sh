#!/usr/bin/env bash
# Builds the Windows files of the platform seam with Debian's MinGW-w64 compiler, each
# on its own with the project's warnings as errors, and the Qt-free parts of the serial
# component above them (COM names, the open messages' advice, the Win32 serial line); links
# them with win_check.cpp and, when wine can run it where no COM name reaches a real port
# (wine_sandbox.sh), runs the result. Usage: mingw_check.sh <source-dir> <work-dir>
set -euo pipefail
src=$1
work=$2
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
if [ -z "$cxx" ]; then
  echo "SKIP: x86_64-w64-mingw32-g++ is not installed (package g++-mingw-w64-x86-64)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion -Werror
       -I"$src")
objects=()
for file in "$src"/platform/*_win.cpp "$src"/link/port_names.cpp "$src"/link/serial_win.cpp \
            "$src"/link/serial_line_win.cpp "$src"/link/access_advice.cpp \
            "$src"/link/tcp_link.cpp "$src"/link/tcp_socket_win.cpp "$src"/link/modbus_tcp_link.cpp \
            "$src"/protocol/mbap.cpp "$src"/protocol/crc16.cpp \
            "$src"/tests/platform/win_check.cpp; do
  echo "compiling $(realpath --relative-to="$src" "$file")"
  object="$work/$(basename "$file" .cpp).o"
  "$cxx" "${flags[@]}" -c "$file" -o "$object"
  objects+=("$object")
done
"$cxx" -static -o "$work/win_check.exe" "${objects[@]}" -lws2_32
echo "linked win_check.exe"

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
if [ -z "$wine" ]; then
  echo "SKIP: compiled and linked; wine64 is not installed, nothing run"
  exit 77
fi
. "$(dirname "$0")/wine_sandbox.sh"
if ! reason=$(wine_sandbox); then
  echo "SKIP: compiled and linked; $reason"
  exit 77
fi
wine_sandbox
# A prefix of its own, and wine's server socket folder inside it, both removed at the end;
# its server is ended inside the namespace, by the prefix.
prefix=$(mktemp -d)
mkdir "$prefix/tmp"
export WINEPREFIX="$prefix" TMPDIR="$prefix/tmp" WINEDEBUG=-all
trap 'rm -rf "$prefix"' EXIT
status=0
DISPLAY= "${sandbox[@]}" bash -c '. "$1"; hide_serial_ports || exit 1; s=0; "$2" "$3" || s=$?
  "$(dirname "$2")/wineserver" -k 2>/dev/null; exit $s' _ "$(dirname "$0")/wine_sandbox.sh" \
  "$wine" "$work/win_check.exe" >"$work/wine.out" 2>"$work/wine.err" || status=$?
cat "$work/wine.out"
if ! grep -q "failure(s)" "$work/wine.out"; then
  echo "SKIP: compiled and linked; wine could not run it (exit $status):"
  head -5 "$work/wine.err"
  exit 77
fi
exit "$status"
