#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --test

dir="$root/build/test"
opts=(-DRAVELIN_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build/asan"
  opts+=(-DRAVELIN_SANITIZE=ON -DRAVELIN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
"$root/scripts/build.sh" "$dir" "${opts[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
