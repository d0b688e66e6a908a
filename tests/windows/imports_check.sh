#!/usr/bin/env bash
# A Windows program of ours imports only DLLs that every Windows system has: libstdc++,
# libgcc and winpthread are linked in. Reads the import table with MinGW's objdump.
# Usage: imports_check.sh <program.exe>...
set -euo pipefail
objdump=$(command -v x86_64-w64-mingw32-objdump || true)
if [ -z "$objdump" ]; then
  echo "SKIP: x86_64-w64-mingw32-objdump is not installed (package binutils-mingw-w64-x86-64)"
  exit 77
fi
# The system's own: the API sets and the C runtime Windows ships.
system='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|ws2_32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|setupapi|version|shlwapi|uxtheme|dwmapi)\.dll$'
status=0
for exe in "$@"; do
  mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [ ${#dlls[@]} -eq 0 ]; then
    echo "FAILED: $exe has no import table (not a Windows program?)"
    status=1
    continue
  fi
  echo "$(basename "$exe") ($(stat -c %s "$exe") bytes) imports: ${dlls[*]}"
  for dll in "${dlls[@]}"; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
      echo "FAILED: $(basename "$exe") needs $dll, which Windows does not have"
      status=1
    fi
  done
done
exit "$status"
