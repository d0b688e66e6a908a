#!/usr/bin/env bash
# The console started with no display to reach: a message saying what to do, exit code 1,
# no abort (exit 134), no mention of reinstalling and none of Qt's own lines before ours.
set -euo pipefail
console=$(realpath "${1:?usage: no_display_test.sh path/to/console}")
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

check() {
  local name=$1 rc=0 out
  shift
  out=$(cd /tmp && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$@" "$console" 2>&1) || rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit code $rc, not 1"
  case "$out" in *"xvfb-run -a"*) ;; *) fail "$name: no xvfb-run hint in: $out" ;; esac
  case "$out" in *"no display"*) ;; *) fail "$name: no \"no display\" in: $out" ;; esac
  case "$out" in *Reinstalling*) fail "$name: advises reinstalling: $out" ;; esac
  # Ours alone: Qt's lines about the platform plugin are not printed before it.
  case "$out" in *qt.qpa*|*"platform plugin"*) fail "$name: Qt's own lines first: $out" ;; esac
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 2 ] || fail "$name: not our two lines: $out"
}

check "nothing set"
check "X display that is not there" DISPLAY=:ravelin-none QT_QPA_PLATFORM=xcb
check "Wayland display that is not there" WAYLAND_DISPLAY=ravelin-none QT_QPA_PLATFORM=wayland

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
