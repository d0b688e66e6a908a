#!/usr/bin/env bash
# Screenshots of the console after "Read register" against the simulated device.
# Usage: tools/screenshot/read_register.sh BUILDDIR OUTDIR
set -euo pipefail
bin="$1/bin"
out="$2"
work=$(mktemp -d)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid"
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$bin/plcsim" >"$work/plcsim.out" 2>"$work/plcsim.log" &
sim_pid=$!
line=
for _ in $(seq 1 50); do
  line=$(head -n 1 "$work/plcsim.out" 2>/dev/null || true)
  case "$line" in RAVELIN_COM1=*) break ;; esac
  sleep 0.1
done
case "$line" in
  RAVELIN_COM1=*) export "${line?}" ;;
  *) echo "plcsim did not start:" >&2; cat "$work/plcsim.log" >&2; exit 1 ;;
esac
QT_QPA_PLATFORM=offscreen "$bin/ravelin-screenshot" --read-register "$out"
