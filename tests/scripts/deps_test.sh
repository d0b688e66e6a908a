#!/usr/bin/env bash
# scripts/deps.sh with every package missing, run as an ordinary user on a PATH of stubs:
# the run list leaves the test tools out, --test adds them, and without a usable sudo it
# names the packages and the apt-get command instead of failing on sudo. The stub sudo
# resets the environment as sudo does, so DEBIAN_FRONTEND reaches apt-get only through
# sudo's own command line.
set -euo pipefail
deps=${1:?usage: deps_test.sh path/to/scripts/deps.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stubs="$work/bin"
mkdir -p "$stubs"
for tool in grep cat; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done
printf '#!/bin/bash\nexit 1\n' >"$stubs/dpkg-query" # nothing is installed
printf '#!/bin/bash\necho 1000\n' >"$stubs/id"      # not root
printf '#!/bin/bash\necho "DEBIAN_FRONTEND=$DEBIAN_FRONTEND $*" >>%s/apt.log\n' "$work" >"$stubs/apt-get"
chmod +x "$stubs"/dpkg-query "$stubs"/id "$stubs"/apt-get # not the linked tools
bash=$(command -v bash)
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs deps.sh with the stubs; sets out (stdout and stderr) and rc.
run() {
  rc=0
  out=$(PATH="$stubs" "$bash" "$deps" "$@" </dev/null 2>&1) || rc=$?
}

expect_has() { case "$out" in *"$1"*) ;; *) fail "$2: no \"$1\" in: $out" ;; esac; }
expect_not() { case "$out" in *"$1"*) fail "$2: \"$1\" in: $out" ;; esac; }

# No sudo at all.
run
[ "$rc" -ne 0 ] || fail "no sudo: exit code 0"
expect_has "apt-get update && apt-get install -y --no-install-recommends" "no sudo"
expect_has "qt6-base-dev" "no sudo"
expect_has "libmodbus-dev" "no sudo"
expect_not "libgtest-dev" "run list"
expect_not "clang" "run list"
# run.sh's advice without a display is xvfb-run; the README's Install needs file and man.
for p in xvfb xauth file man-db; do expect_has " $p" "run list"; done
expect_not "command not found" "no sudo"
[ ! -e "$work/apt.log" ] || fail "no sudo: apt-get ran"

run --test
expect_has "libgtest-dev" "test list"
expect_has "xvfb" "test list"
expect_has "qt6-base-dev" "test list"
run --windows
for p in g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip; do expect_has " $p" "windows list"; done
expect_not "qt6-base-dev" "windows list"

# sudo that would ask for a password, with no terminal to ask on.
printf '#!/bin/bash\n[ "$1" = -n ] && exit 1\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs/sudo"
run
[ "$rc" -ne 0 ] || fail "sudo without terminal: exit code 0"
expect_has "apt-get update && apt-get install -y --no-install-recommends" "sudo without terminal"
[ ! -e "$work/apt.log" ] || fail "sudo without terminal: apt-get ran"

# sudo that asks for a password on a terminal and then refuses (not in sudoers): the
# administrator's command all the same.
printf '#!/bin/bash\n[ "$1" = -n ] && exit 1\necho "user is not in the sudoers file." >&2\nexit 1\n' \
  >"$stubs/sudo"
rc=0
out=$(script -qec "PATH='$stubs' '$bash' '$deps'" /dev/null 2>&1) || rc=$?
[ "$rc" -ne 0 ] || fail "sudo refused: exit code 0"
expect_has "not in the sudoers file" "sudo refused"
expect_has "apt-get update && apt-get install -y --no-install-recommends" "sudo refused"
[ ! -e "$work/apt.log" ] || fail "sudo refused: apt-get ran"

# sudo that needs no password: it installs the run list, without questions from debconf.
cat >"$stubs/sudo" <<'SUDO'
#!/bin/bash
[ "$1" = -n ] && shift
unset DEBIAN_FRONTEND
while [[ "$1" == *=* ]]; do export "${1?}"; shift; done
"$@"
SUDO
run
[ "$rc" -eq 0 ] || fail "working sudo: exit code $rc: $out"
grep -q -- "^DEBIAN_FRONTEND=noninteractive install -y --no-install-recommends build-essential" \
  "$work/apt.log" 2>/dev/null ||
  fail "working sudo: no noninteractive install in $(cat "$work/apt.log" 2>/dev/null)"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
