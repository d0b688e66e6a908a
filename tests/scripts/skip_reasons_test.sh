#!/usr/bin/env bash
# scripts/skip_reasons.sh against a small CTest project of its own: a table of tests that
# skip in each way the suite's tests do (exit 77 with a "SKIP:" line, with more lines after
# it, with a plain last line; GoogleTest's skip with and without a message), beside tests
# that pass and fail. Each skipped test gets its one line with its reason, in ctest's order,
# and no other test gets one.
# Usage: skip_reasons_test.sh SKIP_REASONS CMAKE CTEST
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: skip_reasons_test.sh SKIP_REASONS CMAKE CTEST" >&2; exit 64; }
script=$1 cmake=$2 ctest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | what the test prints (printf format) | exit status
rows='
a.wine_sandbox|SKIP: no mount namespace here\n|77
b.more_after_the_reason|built\nSKIP: built; wine could not run it (exit 3):\nerr: no display\n|77
c.plain_last_line|looking for file\nfile is not installed: nothing to hide, skipped\n|77
d.gtest_message|[ RUN      ] S.d\nx.cpp:1: Skipped\nneeds root to run the console\n\n[  SKIPPED ] S.d (0 ms)\n|0
e.gtest_without_message|[ RUN      ] S.e\nx.cpp:2: Skipped\n\n[  SKIPPED ] S.e (0 ms)\n|0
f.passes|SKIP: is only a word here\n|0
g.fails|Skipped\n|1
'
{
  echo 'cmake_minimum_required(VERSION 3.25)'
  echo 'project(skips NONE)'
  echo 'enable_testing()'
  while IFS='|' read -r name text status; do
    [ -n "$name" ] || continue
    printf '%s' "$text" >"$work/$name.txt"
    echo "add_test(NAME $name COMMAND sh -c \"printf '%b' \\\"\$(cat '$work/$name.txt')\\\"; exit $status\")"
    echo "set_tests_properties($name PROPERTIES SKIP_RETURN_CODE 77"
    echo "  SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")"
  done <<<"$rows"
} >"$work/CMakeLists.txt"
"$cmake" -S "$work" -B "$work/build" >/dev/null
"$ctest" --test-dir "$work/build" -j 4 >"$work/summary" 2>&1 || true
got=$("$script" "$work/summary" "$work/build/Testing/Temporary/LastTest.log")
want='skipped: a.wine_sandbox: no mount namespace here
skipped: b.more_after_the_reason: built; wine could not run it (exit 3):
skipped: c.plain_last_line: file is not installed: nothing to hide, skipped
skipped: d.gtest_message: needs root to run the console
skipped: e.gtest_without_message: no reason given'
if [ "$got" != "$want" ]; then
  echo "FAIL: the skipped tests and their reasons"
  diff <(echo "$want") <(echo "$got") || true
  exit 1
fi
echo "all cases passed"
