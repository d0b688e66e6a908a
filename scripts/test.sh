#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize]
# The tests run with a TMPDIR of their own, which must be empty afterwards: every test
# removes what it makes.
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
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 1777 "$tmp" # as /tmp: the tests that run a program as nobody need it too
rc=0
TMPDIR=$tmp ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 || rc=$?
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "The tests left this behind in their TMPDIR: ${left//$'\n'/ }" >&2
  [ "$rc" -ne 0 ] || rc=1
fi
exit "$rc"
