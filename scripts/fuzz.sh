#!/usr/bin/env bash
# Open-ended fuzzing: builds the libFuzzer harnesses and runs each for the given seconds
# (default 20) from a new random seed (libFuzzer prints it as "Seed:"), starting from its
# corpus in fuzz/corpus. New inputs go to a temporary folder; what fails goes to
# build/fuzz/findings. Usage: scripts/fuzz.sh [SECONDS]
# CI runs scripts/fuzz_check.sh instead, whose inputs are the same on every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
. "$root/scripts/fuzz_build.sh"
fuzz_build "$root"
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for harness in "$fuzz_dir"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  mkdir "$work/$name"
  echo "== $name for ${seconds}s"
  rc=0
  "$harness" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$fuzz_findings/$name-" "$work/$name" "$root/fuzz/corpus/${name#fuzz_}" || rc=$?
  [ "$rc" -eq 0 ] || { fuzz_failed "$name" "$rc"; exit "$rc"; }
done
