# Sourced by the checks of the Windows build: what each of them finds, makes and stops the
# same way. Wine itself runs only inside the namespace of wine_sandbox.sh (sourced here too).
# Each need_* sets its variable or says "SKIP: [DONE; ]why" and exits 77; DONE says what the
# check did before (e.g. "built"), and then a missing wine ends with ", nothing run".
#   need_mingw [DONE]      cxx: MinGW-w64's g++ (the posix one where it is there)
#   need_wine [DONE]       wine: wine64
#   need_display [DONE]    a display to make windows on (x_session.py gives one)
#   need_sandbox [DONE]    sandbox: the command that makes the namespace (wine_sandbox)
# Inside the namespace:
#   wine_prefix WORK [-p]  the machine's ports hidden; a prefix of its own in WORK/prefix
#                          (TMPDIR WORK/prefix-tmp), wine's log level RAVELIN_WINEDEBUG
#                          (-all); its server, $server, ended at exit; -p: kept up from the
#                          start; then wineboot (log WORK/wineboot.log)
#   wine_map_ports COMn=PATH...  wine's port table; the server restarts to read it
# Around it, on this side:
#   wine_plcsim NAME [plcsim options...]  starts $plcsim --log in $work: its pty path in
#                          NAME.pty, its log NAME.log
#   wine_peer PEER         starts the libmodbus peer PEER (tests/platform/wine_serial_peer) in
#                          $work (its output peer.out); sets peer_pid and pty
#   wine_cleanup           ends the plcsims and the peer, removes the prefix: for trap EXIT
here_wine_check=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here_wine_check/wine_sandbox.sh"
. "$here_wine_check/../../scripts/plcsim.sh"
peer_pid=

_wine_skip() {
  echo "SKIP: ${1:+$1; }$2"
  exit 77
}

need_mingw() {
  cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
  [ -n "$cxx" ] || _wine_skip "${1:-}" "x86_64-w64-mingw32-g++ is not installed (package g++-mingw-w64-x86-64)"
}

need_wine() {
  wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
  [ -n "$wine" ] || _wine_skip "${1:-}" "wine64 is not installed${1:+, nothing run}"
}

need_display() {
  [ -n "${DISPLAY:-}" ] || _wine_skip "${1:-}" "no display to make windows on (run through x_session.py)"
}

need_sandbox() {
  local reason
  reason=$(wine_sandbox) || _wine_skip "${1:-}" "$reason"
  wine_sandbox
}

wine_prefix() {
  local work=$1
  wine_work=$work
  hide_serial_ports || exit 1
  export WINEPREFIX="$work/prefix" TMPDIR="$work/prefix-tmp" WINEDEBUG="${RAVELIN_WINEDEBUG:--all}"
  mkdir -p "$WINEPREFIX" "$TMPDIR"
  server="$(dirname "$wine")/wineserver"
  trap '"$server" -k 2>/dev/null; "$server" -w 2>/dev/null || true' EXIT # this prefix's server only
  [ "${2:-}" = -p ] && "$server" -p
  "$wine" wineboot --init >"$work/wineboot.log" 2>&1
}

wine_map_ports() {
  local pair
  for pair in "$@"; do
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f \
      >>"$wine_work/wineboot.log" 2>&1
  done
  "$server" -k 2>/dev/null || true # the port table is read when the prefix starts again
  "$server" -w
}

wine_plcsim() {
  local name=$1
  shift
  if plcsim_spawn "$plcsim" "$work/$name.out" --log "$@" 2>"$work/$name.log"; then
    echo "$sim_pty" >"$work/$name.pty"
    return 0
  fi
  echo "FAILED: plcsim $* did not start"
  cat "$work/$name.log"
  return 1
}

wine_peer() {
  : >"$work/peer.out" # there before the peer's shell opens it: read at once below
  "$1" >>"$work/peer.out" &
  peer_pid=$!
  pty=
  for _ in $(seq 1 50); do
    pty=$(sed -n 's/^PEER=//p' "$work/peer.out")
    [ -n "$pty" ] && return 0
    sleep 0.1
  done
  echo "FAILED: the libmodbus peer did not start"
  exit 1
}

wine_cleanup() {
  plcsim_stop_all
  if [ -n "$peer_pid" ] && kill -0 "$peer_pid" 2>/dev/null; then
    kill "$peer_pid"
    wait "$peer_pid" 2>/dev/null || true
  fi
  peer_pid=
  rm -rf "$work/prefix" "$work/prefix-tmp"
}
