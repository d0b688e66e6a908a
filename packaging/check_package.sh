#!/usr/bin/env bash
# Builds the Debian package from a built tree and has lintian check it: no error and no
# warning (informational tags are fine). Skipped (77) where lintian is not installed.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_package.sh BUILD_DIR}
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/deps.sh --test installs it): skipped"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The package is made in a folder of its own, so the build tree keeps no .deb of the test's.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
deb=$(find "$out" -maxdepth 1 -name 'ravelin_*.deb')
[ -n "$deb" ] || { echo "cpack made no ravelin_*.deb" >&2; cat "$out/cpack.log" >&2; exit 1; }
echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Maintainer Section Priority Depends Recommends
# Tab completes the four programs where bash-completion is installed, which the package asks for.
[ "$(dpkg-deb --field "$deb" Recommends)" = bash-completion ] ||
  { echo "the package does not recommend bash-completion" >&2; exit 1; }
contents=$(dpkg-deb --contents "$deb")
for program in ravelin ravelin-cli ravelin-plcsim ravelin-bus; do
  grep -q " \./usr/share/bash-completion/completions/$program\$" <<<"$contents" ||
    { echo "the package has no bash completion for $program" >&2; exit 1; }
done
echo "== lintian"
# lintian leaves its mldbm-elf-* stores in TMPDIR: in $out they go with the rest.
TMPDIR=$out lintian --fail-on error,warning --display-info "$deb" \
  2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no error, no warning"
