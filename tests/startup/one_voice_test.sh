#!/usr/bin/env bash
# The three programs speak alike: --version works in each, a bad option or argument exits 64
# with a message that starts with the program's name, and an argument repeated in a message
# is cut instead of coming back whole.
set -euo pipefail
console=$(realpath "${1:?usage: one_voice_test.sh console cli plcsim}")
cli=$(realpath "${2:?}")
plcsim=$(realpath "${3:?}")
# Without XDG_RUNTIME_DIR Qt makes $TMPDIR/runtime-$USER and leaves it: one of our own instead.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  trap 'rm -rf "$runtime"' EXIT
  export XDG_RUNTIME_DIR=$runtime
fi
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# name, expected exit status, expected start of stderr, command...
expect() {
  local name=$1 want=$2 start=$3 rc=0 err
  shift 3
  err=$(cd /tmp && env RAVELIN_JOURNAL=off QT_QPA_PLATFORM=offscreen "$@" 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq "$want" ] || fail "$name: exit status $rc, not $want"
  case "$err" in "$start"*) ;; *) fail "$name: stderr does not start with \"$start\": ${err:0:200}" ;; esac
  # Every line is the program's own: its name first, or the pointer to --help.
  if printf '%s\n' "$err" | grep -v -e "^$start" -e "^Try '" >/dev/null; then
    fail "$name: a line that is not the program's own: ${err:0:200}"
  fi
  [ "${#err}" -le 400 ] || fail "$name: ${#err} characters on stderr: ${err:0:200}..."
}

version() {
  local name=$1 out rc=0
  shift
  out=$("$@" --version) || rc=$?
  [ "$rc" -eq 0 ] || fail "$name --version: exit status $rc"
  case "$out" in *" "[0-9]*.[0-9]*) ;; *) fail "$name --version printed \"$out\"" ;; esac
}

long=$(head -c 100000 /dev/zero | tr '\0' 'x')

version console "$console"
version cli "$cli"
version plcsim "$plcsim"

expect "console, unknown option" 64 "ravelin: " "$console" --bogus
expect "console, option without its value" 64 "ravelin: " "$console" --journal
expect "console, long argument" 64 "ravelin: " "$console" "$long"
expect "console, unknown --rs485 mode" 64 "ravelin: " "$console" --rs485=sideways
expect "console, long --rs485 mode" 64 "ravelin: " "$console" "--rs485=$long"
expect "console, bad RAVELIN_RS485" 64 "ravelin: " env RAVELIN_RS485=sideways "$console"
expect "console, --wait out of range" 64 "ravelin: --wait: " "$console" --wait 60001
expect "console, --wait not a number" 64 "ravelin: --wait: " "$console" --wait=2s
expect "console, --wait without its time" 64 "ravelin: --wait needs" "$console" --wait
expect "cli, long --rs485 mode" 64 "ravelin-cli: " "$cli" -p /dev/null "--rs485=$long" read-baud
expect "cli, unknown option" 64 "ravelin-cli: " "$cli" --bogus read-baud
expect "cli, long command" 64 "ravelin-cli: " "$cli" "$long"
expect "cli, long address" 64 "ravelin-cli: " "$cli" -p /dev/null read-registers "$long"
expect "cli, long port" 64 "ravelin-cli: " "$cli" -p "/dev/$long" read-baud
expect "cli, long settings" 64 "ravelin-cli: " "$cli" -p /dev/null -s "$long" read-baud
expect "plcsim, unknown option" 64 "plcsim: " "$plcsim" --bogus
expect "plcsim, long option" 64 "plcsim: " "$plcsim" "--$long"
expect "plcsim, long argument" 64 "plcsim: " "$plcsim" "$long"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
