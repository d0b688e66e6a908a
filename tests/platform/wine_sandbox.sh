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

# In a running prefix (its server kept up: the list is not saved with the prefix): the
# system's list of serial ports, HARDWARE\DEVICEMAP\SERIALCOMM, made to hold only the given
# "\Device\Name=COMn" pairs. Wine fills it with the ports it maps, /dev/ttyS0 among them.
#   list_serial_ports <wine> <pair>...
list_serial_ports() {
  local wine=$1 pair key='HKLM\HARDWARE\DEVICEMAP\SERIALCOMM'
  shift
  "$wine" reg delete "$key" /va /f >/dev/null 2>&1 || true
  for pair in "$@"; do
    "$wine" reg add "$key" /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f >/dev/null || return 1
  done
}

# A device of the Ports class as the device manager records it, under Enum\ROOT\PORTS: its
# COM name (PortName), friendly name and maker. Wine records none for the ports it maps.
#   add_port_device <wine> <instance> <COMn> <friendly name> <maker>
add_port_device() {
  local wine=$1 key="HKLM\\System\\CurrentControlSet\\Enum\\ROOT\\PORTS\\$2"
  "$wine" reg add "$key" /v ClassGUID /t REG_SZ /d '{4D36E978-E325-11CE-BFC1-08002BE10318}' /f &&
    "$wine" reg add "$key" /v Class /t REG_SZ /d Ports /f &&
    "$wine" reg add "$key" /v FriendlyName /t REG_SZ /d "$4" /f &&
    "$wine" reg add "$key" /v Mfg /t REG_SZ /d "$5" /f &&
    "$wine" reg add "$key\\Device Parameters" /v PortName /t REG_SZ /d "$3" /f
} >/dev/null

# A device of another class (a modem, Enum\ROOT\MODEM) that registered the COM port interface
# (GUID_DEVINTERFACE_COMPORT), as the device manager records both.
#   add_interface_device <wine> <instance> <COMn> <friendly name> <maker>
add_interface_device() {
  local wine=$1 guid='{86E0D1E0-8089-11D0-9CE4-08003E301F73}'
  local key="HKLM\\System\\CurrentControlSet\\Enum\\ROOT\\MODEM\\$2"
  local link="HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\$guid\\##?#ROOT#MODEM#$2#$guid"
  "$wine" reg add "$key" /v ClassGUID /t REG_SZ /d '{4D36E96D-E325-11CE-BFC1-08002BE10318}' /f &&
    "$wine" reg add "$key" /v FriendlyName /t REG_SZ /d "$4" /f &&
    "$wine" reg add "$key" /v Mfg /t REG_SZ /d "$5" /f &&
    "$wine" reg add "$key\\Device Parameters" /v PortName /t REG_SZ /d "$3" /f &&
    "$wine" reg add "$link" /v DeviceInstance /t REG_SZ /d "ROOT\\MODEM\\$2" /f &&
    "$wine" reg add "$link\\#" /v SymbolicLink /t REG_SZ /d "\\\\?\\ROOT#MODEM#$2#$guid" /f &&
    "$wine" reg add "$link\\#\\Control" /v Linked /t REG_DWORD /d 1 /f
} >/dev/null

# The dialogs' fonts, 新宋体 and 宋体 (NSimSun, SimSun), are not in wine: its fallback has no
# Chinese glyphs and other widths. WenQuanYi Zen Hei Mono (fonts-wqy-zenhei) has the glyphs and,
# as those two, Latin letters of half its Chinese width. Wine's font replacements in the prefix's
# user registry give it those names; wine's own fonts (the menu's, the caption's) reach it
# through their links to SimSun. Written as a UTF-16 .reg file: reg.exe would take the names
# through the locale's code page.
#   replace_dialog_fonts <wine>
replace_dialog_fonts() {
  local wine=$1 reg name face='WenQuanYi Zen Hei Mono'
  if ! fc-list : family | grep -q "$face"; then
    echo "replace_dialog_fonts: $face is not installed (package fonts-wqy-zenhei)"
    return 1
  fi
  reg=$(mktemp "${TMPDIR:-/tmp}/fonts.XXXXXX")
  {
    printf '\xef\xbb\xbfWindows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for name in 新宋体 NSimSun 宋体 SimSun; do
      printf '"%s"="%s"\r\n' "$name" "$face"
    done
  } | iconv -f UTF-8 -t UTF-16LE >"$reg.reg"
  rm -f "$reg"
  "$wine" regedit /S "$(WINEDEBUG=-all "$wine" winepath -w "$reg.reg" 2>/dev/null)" &&
    rm -f "$reg.reg"
}
