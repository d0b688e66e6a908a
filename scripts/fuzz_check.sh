#!/usr/bin/env bash
# Fuzzing as CI runs it, the same inputs on every run: each harness runs its whole corpus
# (fuzz/corpus/NAME), then a fixed number of mutations from a fixed seed. The console harness
# talks to a pseudo-terminal, so its coverage, and with it the later mutations, can still vary
# with timing; the others repeat exactly. Usage: scripts/fuzz_check.sh [SEED]   (default 1)
# Open-ended fuzzing, a new seed each time: scripts/fuzz.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seed=${1:-1}
. "$root/scripts/fuzz_build.sh"
fuzz_build "$root"
export QT_QPA_PLATFORM=offscreen
# Runs after the corpus's, a few seconds per harness on one core; the console harness takes
# about 7 inputs a second, through the pseudo-terminal and its waits.
declare -A mutations=([fuzz_console]=300)
default_mutations=300000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Addresses take part in what the compare tracing feeds the mutations: without address space
# randomisation (setarch -R) and without rereading the corpus folders each second (-reload=0)
# the same seed gives the same runs.
fixed=(setarch -R)
if ! setarch -R true 2>/dev/null; then
  echo "setarch -R is refused here: address randomisation stays, and with it some variation"
  fixed=()
fi
for harness in "$fuzz_dir"/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  # -runs counts the corpus's runs too: every corpus input runs first.
  inputs=$(find "$corpus" -type f | wc -l)
  runs=$((inputs + ${mutations[$name]:-$default_mutations}))
  mkdir "$work/$name"
  echo "== $name: its $inputs corpus inputs, then mutations up to $runs runs in all, seed $seed"
  rc=0
  "${fixed[@]}" "$harness" -seed="$seed" -runs="$runs" -reload=0 -print_final_stats=1 \
    -artifact_prefix="$fuzz_findings/$name-" "$work/$name" "$corpus" || rc=$?
  [ "$rc" -eq 0 ] || { fuzz_failed "$name" "$rc"; exit "$rc"; }
done
