# Sourced by the bench scripts: the Release build, the machine's line, and the measuring loop
# that runs programs and their anchors paired, in turns, so that a load on the machine falls
# on all alike. Expects `work` (a folder of the run's own).
#   bench_build DIR [cmake options...]  scripts/build.sh, Release, into DIR (log DIR.log)
#   bench_machine                       "== <cpu>; <n> CPUs; load <1 5 15 min>"
#   median                              the median of the numbers on stdin, one a line
#   measure LABEL COMMAND...            runs it once; appends "wall_ms peak_kB" to $work/LABEL;
#                                       the run must succeed
#   bench_rounds ROUNDS LABEL...        3 rounds to warm the caches (into $work/warm), then
#                                       ROUNDS, each measuring every LABEL once, the order turned
#                                       by one each round; LABEL's command is the array LABEL
#   bench_stat FILE COLUMN              "median p90 max" of a column of such a file
#   bench_table LABEL...                the wall and peak memory of each as a table
bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bench_build() {
  local dir=$1
  shift
  mkdir -p "$(dirname "$dir")"
  if ! BUILD_TYPE=Release "$bench_root/scripts/build.sh" "$dir" "$@" >"$dir.log" 2>&1; then
    cat "$dir.log" >&2
    exit 1
  fi
}

bench_machine() {
  echo "== $(lscpu | sed -n 's/^Model name: *//p' | head -n 1); $(nproc) CPUs; load $(cut -d' ' -f1-3 /proc/loadavg)"
}

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

measure() {
  local label=$1 t0 t1
  shift
  t0=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out" 2>&1 || {
    echo "$label failed:" >&2
    cat "$work/out" >&2
    exit 1
  }
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f", (b - a) * 1000}') $(tail -n 1 "$work/rss")" \
    >>"$work/$label"
}

_bench_round() {
  local target=$1 turn=$2 k label
  shift 2
  for ((k = 0; k < $#; k++)); do
    label=${*:$(((turn + k) % $# + 1)):1}
    local -n _bench_command=$label
    measure "${target:-$label}" "${_bench_command[@]}"
    unset -n _bench_command
  done
}

bench_rounds() {
  local rounds=$1 i label
  shift
  for i in 1 2 3; do _bench_round warm "$i" "$@"; done
  for label in "$@"; do : >"$work/$label"; done
  for ((i = 1; i <= rounds; i++)); do _bench_round "" "$i" "$@"; done
}

bench_stat() {
  cut -d' ' -f"$2" "$1" | sort -n | awk '{v[NR]=$1} END {printf "%s %s %s", v[int((NR+1)/2)], v[int(NR*0.9)], v[NR]}'
}

bench_table() {
  local label
  printf '%-12s %28s %24s\n' "" "wall ms (median p90 max)" "peak kB (median p90 max)"
  for label in "$@"; do
    printf '%-12s %28s %24s\n' "$label" "$(bench_stat "$work/$label" 1)" "$(bench_stat "$work/$label" 2)"
  done
}
