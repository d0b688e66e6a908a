#!/usr/bin/env bash
# Names each test ctest skipped and why: "skipped: NAME: reason", one line each, in the
# order of ctest's summary. --output-on-failure shows nothing of a skipped test, so the
# reason comes from what the test printed, as ctest's log keeps it: its "SKIP: why" line,
# else the message GoogleTest prints after "Skipped", else its last line.
# Usage: skip_reasons.sh CTEST_OUTPUT LAST_TEST_LOG (build/…/Testing/Temporary/LastTest.log)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: skip_reasons.sh CTEST_OUTPUT LAST_TEST_LOG" >&2; exit 64; }
summary=$1 log=$2
awk '
  FNR == NR {
    if (match($0, /^[[:space:]]*[0-9]+ - .* \(Skipped\)$/)) {
      name = $0
      sub(/^[[:space:]]*[0-9]+ - /, "", name)
      sub(/ \(Skipped\)$/, "", name)
      order[++count] = name
    }
    next
  }
  !output && /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  !output && $0 == "Output:" { output = 1; getline; reason = last = ""; gtest = 0; next }
  output && $0 == "<end of output>" { output = 0; why[name] = reason != "" ? reason : last; next }
  output {
    if (reason == "" && /^SKIP: /) reason = substr($0, 7)
    else if (/: Skipped$/) gtest = 1
    else if (gtest && /^\[  SKIPPED \]/) { gtest = 0; if (reason == "") reason = "no reason given" }
    else if (gtest && reason == "" && $0 != "") { reason = $0; gtest = 0 }
    if ($0 != "") last = $0
  }
  END {
    for (i = 1; i <= count; ++i)
      printf "skipped: %s: %s\n", order[i], why[order[i]] != "" ? why[order[i]] : "no reason given"
  }
' "$summary" "$log"
