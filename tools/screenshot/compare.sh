#!/usr/bin/env bash
# Renders the console, its opened lists, the About box and the console after "Read register"
# of 1 and of 112 registers (against the simulated device) from two revisions on the offscreen platform and compares
# them pixel by pixel. Exits 0 when every rendering is the same, 1 when one differs.
# Usage: tools/screenshot/compare.sh BEFORE_REV [AFTER_REV]   (AFTER_REV: the working tree)
# Builds land in build/compare/ and are reused by the next run; JOBS sets the build's -j (6).
# The renderer (this folder) is taken from the working tree for both sides.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
before=$(git -C "$root" rev-parse --verify "$1^{commit}")
after=${2:+$(git -C "$root" rev-parse --verify "$2^{commit}")}
jobs=${JOBS:-6}
base="$root/build/compare"
mkdir -p "$base"
. "$root/scripts/plcsim.sh"
plcsim_work_dir

# $1: revision, or empty for the working tree. Prints the build directory.
build_side() {
  local src=$root dir="$base/worktree"
  if [ -n "$1" ]; then
    src="$base/$1/src"
    dir="$base/$1/build"
    if [ ! -d "$src" ]; then
      mkdir -p "$src"
      git -C "$root" archive "$1" | tar -x -C "$src"
    fi
    # Both sides are drawn by this tree's renderer, so any revision can be the one before.
    for file in "$root/tools/screenshot/"*; do
      cmp -s "$file" "$src/tools/screenshot/${file##*/}" || cp "$file" "$src/tools/screenshot/"
    done
  fi
  {
    cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELIN_BUILD_TESTS=OFF \
      -DRAVELIN_BUILD_BENCH=OFF &&
      cmake --build "$dir" -j "$jobs" --target ravelin-screenshot plcsim
  } >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; return 1; }
  echo "$dir"
}

# $1: build directory, $2: output folder.
render() {
  mkdir -p "$2/plain" "$2/read" "$2/read112"
  QT_QPA_PLATFORM=offscreen "$1/bin/ravelin-screenshot" --lists "$2/plain" 2>/dev/null
  plcsim_start "$1/bin" "$work"
  QT_QPA_PLATFORM=offscreen "$1/bin/ravelin-screenshot" --read-register "$2/read" 2>/dev/null
  QT_QPA_PLATFORM=offscreen "$1/bin/ravelin-screenshot" --read-register --read-count 112 \
    "$2/read112" 2>/dev/null
  plcsim_stop
}

before_dir=$(build_side "$before")
after_dir=$(build_side "$after")
cmake --build "$after_dir" -j "$jobs" --target ravelin-image-diff >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
render "$before_dir" "$work/before"
render "$after_dir" "$work/after"

status=0
for file in "$work/before"/*/*.png; do
  name=${file#"$work/before/"}
  if [ ! -f "$work/after/$name" ]; then
    echo "$name: missing after"
    status=1
    continue
  fi
  printf '%s: ' "$name"
  shown="$base/differ-${name//\//-}"
  rm -f "$shown"
  "$after_dir/bin/ravelin-image-diff" "$file" "$work/after/$name" "$shown" || status=1
done
[ $status -eq 0 ] || echo "differences drawn in $base/differ-*.png (before | after | red where they differ)"
exit $status
