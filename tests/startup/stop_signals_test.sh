#!/usr/bin/env bash
# The console with its port open, stopped by SIGTERM, SIGINT, SIGHUP and SIGQUIT: it exits
# with 128 + the signal's number, its lock file (/var/lock/LCK..name) is gone and its journal
# ends with the port's close line; so does it when Esc or its close box ends it. After a
# kill -9 the lock file stays, and the next start opens the port all the same.
set -euo pipefail
# Job control: background jobs then keep SIGINT and SIGQUIT as they are, instead of ignoring them.
set -m
probe=$(realpath "${1:?usage: stop_signals_test.sh path/to/stop_probe path/to/plcsim}")
plcsim=$(realpath "${2:?usage: stop_signals_test.sh path/to/stop_probe path/to/plcsim}")
work=$(mktemp -d)
# Without XDG_RUNTIME_DIR Qt makes $TMPDIR/runtime-$USER and leaves it: one in $work instead.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime
fi
sim=
console=
cleanup() {
  [ -n "$console" ] && kill -9 "$console" 2>/dev/null
  [ -n "$sim" ] && kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$plcsim" >"$work/plcsim.out" 2>/dev/null &
sim=$!
for _ in $(seq 1 50); do
  grep -q '^RAVELIN_COM1=' "$work/plcsim.out" 2>/dev/null && break
  sleep 0.1
done
line=$(head -n 1 "$work/plcsim.out")
export "${line:?plcsim did not start}"
export QT_QPA_PLATFORM=offscreen
# Qt keeps lock files in /var/lock only where it may write; elsewhere there is none to check.
name=${RAVELIN_COM1#/dev/}
lock=/var/lock/LCK..${name//\//_}
locks=
[ -w /var/lock ] && locks=1

export RAVELIN_PROBE_JOURNAL="$work/journal.jsonl"
# The journal's last line is the close of the port.
closed_last() {
  tail -n 1 "$RAVELIN_PROBE_JOURNAL" | grep -q '"event":"close"' ||
    fail "$1: the journal does not end with a close line: $(tail -n 2 "$RAVELIN_PROBE_JOURNAL")"
}

# Starts the probe (its argument, if any, passed on); returns once it says whether the port opened.
start_console() {
  : >"$work/probe.out"
  : >"$RAVELIN_PROBE_JOURNAL"
  "$probe" "$@" >"$work/probe.out" 2>"$work/probe.err" &
  console=$!
  for _ in $(seq 1 100); do
    grep -q '^open: ' "$work/probe.out" && break
    sleep 0.1
  done
  grep -q '^open: 1' "$work/probe.out"
}

for sig in TERM INT HUP QUIT; do
  if ! start_console; then
    fail "$sig: port did not open: $(cat "$work/probe.out" "$work/probe.err")"
    kill -9 "$console"; wait "$console" 2>/dev/null || true; console=
    continue
  fi
  [ -z "$locks" ] || [ -e "$lock" ] || fail "$sig: no lock file $lock while open"
  kill -s "$sig" "$console"
  for _ in $(seq 1 100); do
    kill -0 "$console" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$console" 2>/dev/null; then
    fail "$sig: still running 10 s after the signal"
    kill -9 "$console"
  fi
  rc=0
  wait "$console" || rc=$?
  console=
  expected=$((128 + $(kill -l "$sig")))
  [ "$rc" -eq "$expected" ] || fail "$sig: exit code $rc, not $expected"
  [ ! -e "$lock" ] || fail "$sig: lock file $lock left behind"
  closed_last "$sig"
done

for end in esc close; do
  if start_console "$end"; then
    rc=0
    wait "$console" || rc=$?
    console=
    [ "$rc" -eq 0 ] || fail "$end: exit code $rc, not 0"
    closed_last "$end"
  else
    fail "$end: port did not open: $(cat "$work/probe.out" "$work/probe.err")"
    kill -9 "$console"; wait "$console" 2>/dev/null || true; console=
  fi
done

# kill -9 can be neither caught nor cleaned up after: the next start copes with the stale lock.
# The killed console cannot take back its exclusive mode either; on a real port the last close
# ends it, but plcsim holds its pty open, and only root passes a pty left exclusive.
if [ "$(id -u)" -ne 0 ]; then
  echo "kill -9 case skipped: needs root to open a pty another process holds in exclusive mode"
elif start_console; then
  kill -9 "$console"
  wait "$console" 2>/dev/null || true
  console=
  start_console || fail "after kill -9: port did not open: $(cat "$work/probe.out")"
  kill -s TERM "$console"
  wait "$console" 2>/dev/null || true
  console=
else
  fail "before kill -9: port did not open: $(cat "$work/probe.out" "$work/probe.err")"
fi

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
