#!/usr/bin/env bash
# ravelin-cli --json read the way its manual page and docs/cli.md say: each line through
# `python3 -m json.tool --json-lines`, for a transaction, a scan of several tries, and the
# refusals (bad usage, a port that cannot be used) that give one line too.
set -euo pipefail
bin=$(realpath "${1:?usage: json_lines_test.sh BIN_DIR}")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/plcsim.sh
. "$root/scripts/plcsim.sh"
plcsim_work_dir
plcsim_start "$bin" "$work" --line 19200,N,8,1 --address 7
failures=0
export RAVELIN_JOURNAL=off

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# name, expected exit status, expected number of lines, arguments...
lines() {
  local name=$1 want=$2 count=$3 rc=0
  shift 3
  "$bin/ravelin-cli" --json "$@" >"$work/out" 2>/dev/null || rc=$?
  [ "$rc" -eq "$want" ] || fail "$name: exit status $rc, not $want"
  python3 -m json.tool --json-lines "$work/out" >/dev/null || fail "$name: not JSON Lines: $(cat "$work/out")"
  [ "$(wc -l <"$work/out")" -eq "$count" ] || fail "$name: not $count lines: $(cat "$work/out")"
}

lines "read" 0 1 -p "$RAVELIN_COM1" -s 19200,N,8,1 -a 7 read-registers 0 2
lines "scan" 0 4 -p "$RAVELIN_COM1" -w 100 scan
lines "usage" 64 1 -p "$RAVELIN_COM1" read-registers 0 126
lines "port" 74 1 -p /dev/ravelin-no-such-device read-baud

for doc in "$root/docs/cli.md" "$root/docs/man/ravelin-cli.1"; do
  grep -q 'json.tool \(\\-\\-\|--\)json\(\\-\|-\)lines' "$doc" || fail "$doc does not say how to read the lines"
done

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
