#!/usr/bin/env bash
# Sets up, builds and runs every test, then names each test that was skipped and why.
# Usage: scripts/test.sh [--sanitize]
# --sanitize: under ASan and UBSan, without the checks of the Windows build (label windows),
# which run none of the sanitized code. The tests run with a TMPDIR of their own, which must
# be empty afterwards: every test removes what it makes.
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
summary=$(mktemp)
trap 'rm -rf "$tmp" "$summary"' EXIT
chmod 1777 "$tmp" # as /tmp: the tests that run a program as nobody need it too
rc=0
TMPDIR=$tmp ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 |
  tee "$summary" || rc=$?
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "The tests left this behind in their TMPDIR: ${left//$'\n'/ }" >&2
  [ "$rc" -ne 0 ] || rc=1
fi
log="$dir/Testing/Temporary/LastTest.log"
[ ! -f "$log" ] || "$root/scripts/skip_reasons.sh" "$summary" "$log"
exit "$rc"
