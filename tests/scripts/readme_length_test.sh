#!/usr/bin/env bash
# The README is what a newcomer reads first: what Ravelin is, the two commands, common tasks,
# Install, Tests and where the rest is, in at most 1,200 words. Words are counted as wc -w
# counts them, prose, code and markup alike; what goes beyond that belongs in docs/.
set -euo pipefail
readme=${1:?usage: readme_length_test.sh README.md}
limit=1200
words=$(wc -w <"$readme")
if [ "$words" -gt "$limit" ]; then
  echo "FAIL: $readme has $words words, more than $limit: move the details to a page in docs/" >&2
  exit 1
fi
echo "$readme: $words words (at most $limit)"
