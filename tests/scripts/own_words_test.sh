#!/usr/bin/env bash
# Ravelin describes its behaviour as its own: no README, document, source, comment or test
# compares it with a "classic" or "original" program.
set -euo pipefail
root=${1:?usage: own_words_test.sh path/to/source}
cd "$root"
# Version resources have a field called OriginalFilename; fuzz corpora are bytes; COPYING is
# the licence's own text, which no rule may change.
found=$(grep -rniIE '\bclassic\b|\boriginal (tool|program|console|application|implementation|software)' \
  --exclude-dir=.git --exclude-dir=build --exclude-dir=corpus --exclude-dir=__pycache__ \
  --exclude=own_words_test.sh --exclude=COPYING . |
  grep -v 'OriginalFilename' || true)
if [ -n "$found" ]; then
  echo "FAIL: comparisons with another program:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no comparisons found"
