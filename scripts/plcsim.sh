# Sourced: starts the simulated device on a fresh pseudo-terminal and stops it again.
#   plcsim_start BIN_DIR WORK_DIR [plcsim options...]  exports RAVELIN_COM1, sets sim_pid
#   plcsim_stop                                         ends it by its pid (safe to repeat)
#   plcsim_work_dir                                     sets work to a new temporary folder;
#                                                       on exit plcsim is stopped and it removed
# plcsim's stderr (its errors, and with --log one line per frame) goes to the caller's stderr.
sim_pid=

plcsim_start() {
  local bin=$1 work=$2 line=
  shift 2
  "$bin/plcsim" "$@" >"$work/plcsim.out" &
  sim_pid=$!
  for _ in $(seq 1 50); do
    line=$(head -n 1 "$work/plcsim.out" 2>/dev/null || true)
    case "$line" in RAVELIN_COM1=*) break ;; esac
    kill -0 "$sim_pid" 2>/dev/null || break # it ended: no need to wait on
    sleep 0.1
  done
  line=$(head -n 1 "$work/plcsim.out" 2>/dev/null || true)
  case "$line" in
    RAVELIN_COM1=*) export "${line?}" ;;
    *)
      plcsim_stop
      echo "plcsim did not start (its messages, if any, are above):" >&2
      cat "$work/plcsim.out" >&2
      return 1
      ;;
  esac
}

plcsim_stop() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid"
  fi
  [ -n "$sim_pid" ] && wait "$sim_pid" 2>/dev/null || true
  sim_pid=
}

plcsim_work_dir() {
  work=$(mktemp -d)
  trap 'plcsim_stop; rm -rf "$work"' EXIT INT TERM
}
