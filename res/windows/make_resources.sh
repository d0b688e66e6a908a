#!/usr/bin/env bash
# A program's Win32 resources from res/: the icon file from the two PNG images (an icon
# file may hold PNG images whole), the .rc from res/windows/<name>.rc.in (ravelin: ravelin.exe's
# icon and version block; ravelin-cli: ravelin-cli.exe's version block) with the project's
# version, compiled by windres into an object to link.
# Usage: make_resources.sh <source-dir> <work-dir> <version a.b.c.d> [name] -> <work-dir>/resources.o
set -euo pipefail
src=$1
work=$2
IFS=. read -r major minor patch tweak <<<"$3"
name=${4:-ravelin}
windres=$(command -v x86_64-w64-mingw32-windres)
mkdir -p "$work"
python3 - "$work/ravelin.ico" "$src/res/icons/ravelin-32.png" "$src/res/icons/ravelin-16.png" <<'PY'
import struct, sys
images = [open(path, "rb").read() for path in sys.argv[2:]]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for data in images:
    width, height = struct.unpack(">II", data[16:24])  # the PNG's IHDR
    entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
open(sys.argv[1], "wb").write(header + entries + b"".join(images))
PY
sed -e "s|@ICON@|$work/ravelin.ico|; s/@MAJOR@/$major/g; s/@MINOR@/$minor/g" \
    -e "s/@PATCH@/${patch:-0}/g; s/@TWEAK@/${tweak:-0}/g" \
    "$src/res/windows/$name.rc.in" >"$work/$name.rc"
"$windres" -c 65001 -i "$work/$name.rc" -o "$work/resources.o"
