# Sourced: starts the simulated device on a fresh pseudo-terminal and stops it again.
#   plcsim_start BIN_DIR WORK_DIR [plcsim options...]  exports RAVELIN_COM1, sets sim_pid
#   plcsim_stop                                         ends it by its pid (safe to repeat)
#   plcsim_work_dir                                     sets work to a new temporary folder;
#                                                       on exit plcsim is stopped and it removed
# plcsim's stderr (its errors, and with --log one line per frame) goes to the caller's stderr.
# For several at once (one per COM name):
#   plcsim_spawn PROGRAM OUT [plcsim options...]  starts one with its stdout to OUT; sets sim_pid
#                                                 and sim_pty, adds the pid to sim_pids; returns
#                                                 1 (and stops it) if it did not start
#   plcsim_stop_all                               ends every one of sim_pids
sim_pid=
sim_pty=
sim_pids=()

plcsim_spawn() {
  local program=$1 out=$2 line=
  shift 2
  "$program" "$@" >"$out" &
  sim_pid=$!
  sim_pids+=("$sim_pid")
  for _ in $(seq 1 50); do
    line=$(head -n 1 "$out" 2>/dev/null || true)
    case "$line" in RAVELIN_COM1=*) sim_pty=${line#RAVELIN_COM1=}; return 0 ;; esac
    kill -0 "$sim_pid" 2>/dev/null || break # it ended: no need to wait on
    sleep 0.1
  done
  plcsim_stop
  return 1
}

plcsim_start() {
  local bin=$1 work=$2
  shift 2
  if ! plcsim_spawn "$bin/plcsim" "$work/plcsim.out" "$@"; then
    echo "plcsim did not start (its messages, if any, are above):" >&2
    cat "$work/plcsim.out" >&2
    return 1
  fi
  export RAVELIN_COM1="$sim_pty"
}

plcsim_stop() {
  local pid=$sim_pid kept=() other
  sim_pid=
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
  fi
  wait "$pid" 2>/dev/null || true
  for other in "${sim_pids[@]}"; do
    [ "$other" = "$pid" ] || kept+=("$other")
  done
  sim_pids=("${kept[@]}")
}

plcsim_stop_all() {
  while [ ${#sim_pids[@]} -gt 0 ]; do
    sim_pid=${sim_pids[0]}
    plcsim_stop
  done
}

plcsim_work_dir() {
  work=$(mktemp -d)
  trap 'plcsim_stop; rm -rf "$work"' EXIT INT TERM
}
