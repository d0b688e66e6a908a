#!/usr/bin/env bash
# The version blocks of the Windows programs, read back from the files by windres: each
# carries the project's version; ravelin-cli.exe names itself (its file name, description and
# product), and ravelin.exe keeps the block its template gives (Chinese (PRC), "Ravelin.EXE").
# Usage: version_resource_check.sh <folder with the .exe files> <version a.b.c.d>
set -euo pipefail
bin=$1
version=$2
windres=$(command -v x86_64-w64-mingw32-windres || true)
if [ -z "$windres" ]; then
  echo "SKIP: x86_64-w64-mingw32-windres is not installed (package binutils-mingw-w64-x86-64)"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
# expect <program> <what> <line the decompiled block must hold>
expect() {
  if grep -qxF -- "$3" "$out/$1.rc"; then
    echo "ok: $1: $2"
  else
    echo "FAILED: $1: $2: no line '$3' in:"
    sed -n '/VERSIONINFO/,$p' "$out/$1.rc"
    failures=$((failures + 1))
  fi
}
numbers=${version//./, }
for program in ravelin-cli.exe ravelin.exe; do
  [ -f "$bin/$program" ] || continue
  "$windres" -i "$bin/$program" -O rc -o "$out/$program.rc"
  sed -i 's/^ *//' "$out/$program.rc"
  expect "$program" "the file version" "FILEVERSION $numbers"
  expect "$program" "the product version" "PRODUCTVERSION $numbers"
  expect "$program" "an application" "FILETYPE 0x1"
done
expect ravelin-cli.exe "its own name" 'VALUE "OriginalFilename", "ravelin-cli.exe"'
expect ravelin-cli.exe "what it is" 'VALUE "FileDescription", "Ravelin command line (Modbus RTU test)"'
expect ravelin-cli.exe "the product" 'VALUE "ProductName", "Ravelin"'
expect ravelin-cli.exe "the version as text" "VALUE \"FileVersion\", \"$version\""
expect ravelin-cli.exe "English (United States), Unicode" 'VALUE "Translation", 0x409, 1200'
if [ -f "$bin/ravelin.exe" ]; then
  expect ravelin.exe "its template's name" 'VALUE "OriginalFilename", "Ravelin.EXE"'
  expect ravelin.exe "Chinese (PRC), Unicode" 'VALUE "Translation", 0x804, 1200'
fi
echo "$failures failure(s)"
exit $((failures == 0 ? 0 : 1))
