#!/usr/bin/env bash
# cpack -G DEB on a machine without the program file names it and its package, instead of
# only "Problem compressing the directory". file is hidden in a mount namespace of this
# test's own (/dev/null bound over it), so this needs root; skipped (77) otherwise.
# Usage: check_cpack_needs.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_cpack_needs.sh BUILD_DIR}
file=$(command -v file) || { echo "file is not installed: nothing to hide, skipped"; exit 77; }
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
  echo "hiding file needs root and a mount namespace: skipped"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rc=0
unshare --mount bash -c 'mount --bind /dev/null "$1" && exec cpack -G DEB --config "$2" -B "$3"' \
  _ "$file" "$build/CPackConfig.cmake" "$out" >"$out/cpack.log" 2>&1 || rc=$?
if [ "$rc" -eq 0 ] || ! grep -q "needs the program file (Debian package file)" "$out/cpack.log"; then
  echo "FAIL: cpack without file (exit $rc) does not say what it needs:" >&2
  cat "$out/cpack.log" >&2
  exit 1
fi
echo "cpack without file: $(grep -o 'needs the program file.*' "$out/cpack.log" | head -n 1)"
