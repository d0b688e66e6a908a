#!/usr/bin/env bash
# Builds the Windows files of the platform seam with Debian's MinGW-w64 compiler, each
# on its own with the project's warnings as errors, and the Qt-free parts of the serial
# component above them (COM names, the open messages' advice); links them with
# win_check.cpp and, when wine can run it, runs the result. Usage: mingw_check.sh <source-dir> <work-dir>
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
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror
       -I"$src")
objects=()
for file in "$src"/platform/*_win.cpp "$src"/link/port_names.cpp "$src"/serial/access_advice.cpp \
            "$src"/link/tcp_link.cpp "$src"/link/tcp_socket_win.cpp \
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
# A prefix of its own, and wine's server socket folder inside it, both removed at the end.
prefix=$(mktemp -d)
mkdir "$prefix/tmp"
export WINEPREFIX="$prefix" TMPDIR="$prefix/tmp" WINEDEBUG=-all
trap '"$(dirname "$wine")/wineserver" -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
status=0
DISPLAY= "$wine" "$work/win_check.exe" >"$work/wine.out" 2>"$work/wine.err" || status=$?
cat "$work/wine.out"
if ! grep -q "failure(s)" "$work/wine.out"; then
  echo "SKIP: compiled and linked; wine could not run it (exit $status):"
  head -5 "$work/wine.err"
  exit 77
fi
exit "$status"
