# Sourced by the wine tests. Wine gives every /dev/ttyS*, ttyUSB* and ttyACM* it finds a COM
# name of its own, and /dev/ttyS0 may be the kernel's console: wine runs only in a mount
# namespace where /dev/null is bound over each of them.
#   wine_sandbox      sets the array `sandbox` to the command that makes such a namespace, or
#                     prints why there is none and returns 1
#   hide_serial_ports inside it: binds /dev/null over the machine's ports, checks each

wine_sandbox() {
  if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    sandbox=(unshare --mount --propagation private)
  elif unshare --user --map-root-user --mount true 2>/dev/null; then
    sandbox=(unshare --user --map-root-user --mount --propagation private)
  else
    echo "no mount namespace here (unshare --mount, or --user --map-root-user --mount):" \
      "wine would see this machine's own serial ports"
    return 1
  fi
}

hide_serial_ports() {
  local port null
  null=$(stat -L -c %t:%T /dev/null)
  for port in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
    [ -e "$port" ] || continue
    mount --bind /dev/null "$port" || return 1
    if [ "$(stat -L -c %t:%T "$port")" != "$null" ]; then
      echo "FAILED: $port is still a real port inside the namespace"
      return 1
    fi
  done
}
