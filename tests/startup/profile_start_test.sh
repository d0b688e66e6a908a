#!/usr/bin/env bash
# The console's --profile as the program takes it, in a private configuration folder: a
# profile that cannot be had is refused before any window, with the file and the line (exit
# 64); one that can is taken, and the start goes on to the display (here none: exit 1).
set -euo pipefail
console=$(realpath "${1:?usage: profile_start_test.sh path/to/console}")
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir "$config/ravelin"
file=$config/ravelin/profiles.ini
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

check() { # NAME EXIT TEXT ARGS...: the exit status and a text its messages hold
  local name=$1 want=$2 text=$3 rc=0 out
  shift 3
  out=$(cd /tmp && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$config" \
    RAVELIN_JOURNAL=off "$console" "$@" 2>&1) || rc=$?
  [ "$rc" -eq "$want" ] || fail "$name: exit code $rc, not $want: $out"
  case "$out" in *"$text"*) ;; *) fail "$name: no \"$text\" in: $out" ;; esac
}

check "no file" 64 "no profile \"bench\": $file is not there" --profile bench
printf '# mine\n[bench]\nport = COM2\nsettings = 19200,E,8,1\n[other]\n' >"$file"
check "no such profile" 64 "no profile \"nope\" in $file (there: bench, other)" --profile nope
check "a profile taken: on to the display" 1 "no display" --profile bench
check "the option's other form" 1 "no display" --profile=bench
printf '[bench]\nport = COM2\nbaud = 9600\n' >"$file"
check "an unknown key" 64 "$file: line 3: \"baud\" is no key of a profile" --profile bench
printf '[bench]\nport = /dev/ttyUSB0\n' >"$file"
check "a port the list cannot show" 64 "$file: line 2: port \"/dev/ttyUSB0\"" --profile bench
check "no name" 64 "--profile needs a profile name" --profile

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
