#!/usr/bin/env bash
# scripts/run.sh in a copy of the scripts folder whose deps.sh does nothing and whose build.sh
# puts the real plcsim and a stand-in console (it sends one read and waits for the reply) in
# place: --help comes at once (with plcsim's options once built), --log frames reach the
# terminal, and without a display it says so before building, with how to get xvfb-run.
set -euo pipefail
scripts=${1:?usage: run_test.sh path/to/scripts path/to/plcsim}
plcsim=$(realpath "${2:?usage: run_test.sh path/to/scripts path/to/plcsim}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts"
cp "$scripts/run.sh" "$scripts/plcsim.sh" "$work/root/scripts/"
printf '#!/bin/bash\nexit 0\n' >"$work/root/scripts/deps.sh"
cat >"$work/root/scripts/build.sh" <<STUB
#!/bin/bash
echo built >>"$work/build.log"
mkdir -p "\$1/bin"
ln -sf "$plcsim" "\$1/bin/plcsim"
cat >"\$1/bin/ravelin" <<'CONSOLE'
#!/bin/bash
stty -F "\$RAVELIN_COM1" raw -echo
exec 3<>"\$RAVELIN_COM1"
printf '\x01\x03\x00\x00\x00\x02\xc4\x0b' >&3
timeout 5 head -c 9 <&3 >/dev/null
CONSOLE
chmod +x "\$1/bin/ravelin"
STUB
chmod +x "$work/root/scripts/"*.sh
run=$work/root/scripts/run.sh
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_has() { case "$out" in *"$1"*) ;; *) fail "$2: no \"$1\" in: $out" ;; esac; }

rc=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$run" 2>&1) || rc=$?
[ "$rc" -ne 0 ] || fail "no display: exit code 0"
expect_has "No display found" "no display"
expect_has "xvfb-run -a" "no display"
[ ! -e "$work/build.log" ] || fail "no display: built first"

# Where xvfb-run is not installed yet, the advice installs it first.
mkdir "$work/no-xvfb"
for tool in bash dirname; do ln -s "$(command -v "$tool")" "$work/no-xvfb/$tool"; done
rc=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/no-xvfb" "$run" 2>&1) || rc=$?
[ "$rc" -ne 0 ] || fail "no xvfb-run: exit code 0"
expect_has "deps.sh && xvfb-run -a" "no xvfb-run"

expect_not_started() { case "$out" in *"did not start"*) fail "$1: $out" ;; esac; }
# Before anything is built: the help at once, nothing installed or built.
rc=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$run" --help 2>&1) || rc=$?
[ "$rc" -eq 0 ] || fail "--help: exit code $rc"
expect_has "--hardware" "--help"
expect_has "tools/plcsim/README.md" "--help before the build"
[ ! -e "$work/build.log" ] || fail "--help: built first"
expect_not_started "--help"

rc=0
out=$(DISPLAY=:ravelin-test timeout 20 "$run" --log 2>&1) || rc=$?
[ "$rc" -eq 0 ] || fail "--log: exit code $rc: $out"
expect_has "rx 01 03 00 00 00 02 C4 0B" "--log"
expect_has "tx 01 03 04" "--log"

# Once built, the help lists plcsim's own options, and still builds nothing.
rm -f "$work/build.log"
rc=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$run" -h 2>&1) || rc=$?
[ "$rc" -eq 0 ] || fail "-h once built: exit code $rc"
expect_has "--bad-crc" "-h once built: plcsim's options"
[ ! -e "$work/build.log" ] || fail "-h once built: built again"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
