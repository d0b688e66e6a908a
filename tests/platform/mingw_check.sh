#!/usr/bin/env bash
# Builds the Windows files of the platform seam with Debian's MinGW-w64 compiler, each
# on its own with the project's warnings as errors, and the Qt-free parts of the serial
# component above them (COM names, the open messages' advice, the Win32 serial line); links
# them with win_check.cpp and, when wine can run it where no COM name reaches a real port
# (wine_sandbox.sh), runs the result. Usage: mingw_check.sh <source-dir> <work-dir>
set -euo pipefail
src=$1
work=$2
. "$(dirname "$0")/wine_check.sh"
need_mingw
rm -rf "$work"
mkdir -p "$work"
flags=(-std=c++20 -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion -Werror
       -I"$src")
objects=()
for file in "$src"/platform/*_win.cpp "$src"/link/ports/port_names.cpp \
            "$src"/link/serial/serial_win.cpp "$src"/link/serial/serial_line_win.cpp \
            "$src"/link/texts/access_advice.cpp "$src"/link/texts/adapter_advice.cpp \
            "$src"/link/tcp/tcp_link.cpp "$src"/link/tcp/tcp_socket_win.cpp \
            "$src"/link/tcp/modbus_tcp_link.cpp "$src"/protocol/mbap.cpp "$src"/protocol/crc16.cpp \
            "$src"/protocol/pdu.cpp "$src"/protocol/rtu_frame.cpp "$src"/protocol/codes.cpp \
            "$src"/protocol/reply_match.cpp "$src"/protocol/more_functions.cpp \
            "$src"/protocol/response_checks.cpp \
            "$src"/tests/platform/win_check.cpp; do
  echo "compiling $(realpath --relative-to="$src" "$file")"
  object="$work/$(basename "$file" .cpp).o"
  "$cxx" "${flags[@]}" -c "$file" -o "$object"
  objects+=("$object")
done
"$cxx" -static -o "$work/win_check.exe" "${objects[@]}" -lws2_32 -lsetupapi
echo "linked win_check.exe"

need_wine "compiled and linked"
need_sandbox "compiled and linked"
# A prefix of its own, and wine's server socket folder inside it, both removed at the end;
# its server is ended inside the namespace, by the prefix.
prefix=$(mktemp -d)
mkdir "$prefix/tmp"
export WINEPREFIX="$prefix" TMPDIR="$prefix/tmp" WINEDEBUG=-all
trap 'rm -rf "$prefix"' EXIT
status=0
# The system's serial ports as the check expects them (win_check.cpp, CheckListing), written
# while the prefix's server stays up.
DISPLAY= "${sandbox[@]}" bash -c '. "$1"; hide_serial_ports || exit 1; s=0
  server=$(dirname "$2")/wineserver
  "$server" -p && "$2" wineboot --init >/dev/null 2>&1 &&
    list_serial_ports "$2" "\Device\Serial0=COM1" "\Device\VCP0=com10" "\Device\VCP1=COM3" &&
    add_port_device "$2" 0000 COM1 "Communications Port (COM1)" "(Standard port types)" &&
    add_port_device "$2" 0001 COM3 "USB Serial Port (COM3)" FTDI &&
    add_port_device "$2" 0002 COM4 "USB Serial Port (COM4)" FTDI &&
    add_interface_device "$2" 0000 COM10 "USB Modem (COM10)" Acme || { echo "FAILED: the port list"; s=1; }
  [ $s = 0 ] && { "$2" "$3" || s=$?; }
  "$server" -k 2>/dev/null; "$server" -w 2>/dev/null; exit $s' _ "$(dirname "$0")/wine_sandbox.sh" \
  "$wine" "$work/win_check.exe" >"$work/wine.out" 2>"$work/wine.err" || status=$?
cat "$work/wine.out"
grep -q "^FAILED: the port list" "$work/wine.out" && exit 1
if ! grep -q "failure(s)" "$work/wine.out"; then
  echo "SKIP: compiled and linked; wine could not run it (exit $status):"
  head -5 "$work/wine.err"
  exit 77
fi
exit "$status"
