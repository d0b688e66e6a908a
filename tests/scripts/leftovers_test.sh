#!/usr/bin/env bash
# The tests that start tools which leave files behind (lintian's mldbm-elf-* stores, Qt's
# runtime-$USER folder when XDG_RUNTIME_DIR is unset, also for the console run as nobody)
# each run once more with TMPDIR on a fresh folder and no XDG_RUNTIME_DIR, as on a CI
# machine: afterwards the folder must be empty again.
# Usage: leftovers_test.sh SOURCE_DIR BUILD_DIR TEST_FAULTS TEST_DIALOG STOP_PROBE PLCSIM
#        RAVELIN RAVELIN_CLI
set -euo pipefail
usage="usage: leftovers_test.sh SOURCE BUILD TEST_FAULTS TEST_DIALOG STOP_PROBE PLCSIM RAVELIN CLI"
[ $# -eq 8 ] || { echo "$usage" >&2; exit 64; }
src=$1 build=$2 faults=$3 dialog=$4 probe=$5 plcsim=$6 console=$7 cli=$8
unset XDG_RUNTIME_DIR
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# name, command...: runs it with a TMPDIR of its own, open to every user as /tmp is.
check() {
  local name=$1 tmp rc=0 left
  shift
  tmp=$(mktemp -d)
  chmod 1777 "$tmp"
  TMPDIR=$tmp QT_QPA_PLATFORM=offscreen RAVELIN_JOURNAL=off "$@" >"$tmp.log" 2>&1 || rc=$?
  case $rc in
    0 | 77) ;;
    *) fail "$name: exit status $rc: $(tail -n 20 "$tmp.log")" ;;
  esac
  left=$(ls -A "$tmp")
  [ -z "$left" ] || fail "$name left in TMPDIR: $left"
  rm -rf "$tmp" "$tmp.log"
}

check "the package through lintian" "$src/packaging/check_package.sh" "$build"
check "the console as nobody" "$faults" --gtest_filter='OpenErrors.*'
check "a widget test" "$dialog" --gtest_filter='DialogBuild.*'
check "stop signals" "$src/tests/startup/stop_signals_test.sh" "$probe" "$plcsim"
check "one voice" "$src/tests/startup/one_voice_test.sh" "$console" "$cli" "$plcsim"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
