#!/usr/bin/env bash
# Builds the Windows programs (ravelin-cli.exe, and ravelin.exe where the tree has it) from this tree with MinGW-w64 (cmake/mingw-w64.cmake) into BUILD-DIR,
# the release build that the zip ships, again each time (incremental). Exit 77 without MinGW.
# Usage: cross_build.sh <source-dir> <build-dir>
set -euo pipefail
src=$1
build=$2
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null && ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "SKIP: x86_64-w64-mingw32-g++ is not installed (package g++-mingw-w64-x86-64-posix)"
  exit 77
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DRAVELIN_WITH_QT=OFF -DRAVELIN_BUILD_TESTS=OFF \
    -DRAVELIN_BUILD_BENCH=OFF -DRAVELIN_WERROR=ON >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}" >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }
