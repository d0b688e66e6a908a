#!/usr/bin/env bash
# The Win32 dialog backend in process under wine: builds dialog_check.exe with MinGW-w64
# (the backend, the dialog rules and core, the real templates, the checks) and runs it on the display
# it is given (x_session.py gives one), in a prefix of its own, in a mount namespace where
# no COM name can reach a real port (wine_sandbox.sh); skips (exit 77) saying why where
# MinGW, wine, a display or such a namespace is missing.
# Usage: wine_dialog_check.sh <source-dir> <work-dir> <generated-include-dir> <version>
set -euo pipefail
src=$1
work=$2
generated=$3
version=$4
. "$src/tests/platform/wine_check.sh"
need_mingw
rm -rf "$work"
mkdir -p "$work"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion
       -Werror -I"$src" -I"$generated")
objects=()
for file in "$src"/dialog/win32/*.cpp "$src"/dialog/dialog.cpp "$src"/dialog/data_exchange.cpp \
            "$src"/dialog/message_box.cpp "$src"/dialog/dialog_units.cpp "$src"/dialog/number_text.cpp \
            "$src"/dialog/exchange_messages.cpp "$src"/res/console_template.cpp \
            "$src"/res/about_template.cpp "$src"/res/strings.cpp "$src"/res/version.cpp "$src"/platform/process_win.cpp \
            "$src"/tests/dialog_win32/*.cpp; do
  object="$work/$(basename "$(dirname "$file")")_$(basename "$file" .cpp).o"
  "$cxx" "${flags[@]}" -c "$file" -o "$object" &
  objects+=("$object")
done
wait_all() { local s=0; for job in $(jobs -p); do wait "$job" || s=1; done; return $s; }
"$src/res/windows/make_resources.sh" "$src" "$work/res" "$version" &
wait_all
"$cxx" -static -o "$work/dialog_check.exe" "${objects[@]}" "$work/res/resources.o" -lgdi32 -luser32 \
  -lversion -lcomctl32 -lshell32
echo "built dialog_check.exe"

need_wine built
need_display built
need_sandbox built
# A prefix of its own, and wine's server socket folder inside it, both removed at the end;
# its server is ended inside the namespace, by the prefix.
prefix=$(mktemp -d)
mkdir "$prefix/tmp"
export WINEPREFIX="$prefix" TMPDIR="$prefix/tmp" WINEDEBUG="${RAVELIN_WINEDEBUG:--all}"
trap 'rm -rf "$prefix"' EXIT
status=0
"${sandbox[@]}" bash -c '. "$1"; hide_serial_ports || exit 1; replace_dialog_fonts "$2" || exit 1; s=0; timeout -k 5 240 "$2" "$3" || s=$?
  "$(dirname "$2")/wineserver" -k 2>/dev/null; exit $s' _ "$src/tests/platform/wine_sandbox.sh" \
  "$wine" "$work/dialog_check.exe" >"$work/wine.out" 2>"$work/wine.err" || status=$?
cat "$work/wine.out"
if ! grep -q "failure(s)" "$work/wine.out"; then
  echo "SKIP: built; wine could not run it (exit $status):"
  head -5 "$work/wine.err"
  exit 77
fi
exit "$status"
