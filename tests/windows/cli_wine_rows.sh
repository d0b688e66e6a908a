# Sourced by cli_wine_check.sh, inside the namespace: the prefix, then each row on both systems.

trim() {
  local text=$1
  text=${text#"${text%%[![:space:]]*}"}
  echo "${text%"${text##*[![:space:]]}"}"
}

# The request frames plcsim logged after line $2 of its log $1.
frames_after() {
  tail -n +"$(($2 + 1))" "$1" | sed -n 's/^rx \([0-9A-F ]*\).*/\1/p' | paste -sd, - | sed 's/ *$//'
}

# Runs one side of a row: $1 linux|windows, the row's words after that. Sets out, err, code.
run_side() {
  local side=$1
  shift
  code=0
  if [ "$side" = linux ]; then
    RAVELIN_COM1=$(cat "$work/com1.pty") RAVELIN_COM2=$(cat "$work/com2.pty") \
      XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" "$cli" "$@" >"$work/out" \
      2>"$work/err" </dev/null || code=$?
  else
    "$wine" "$exe" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
  fi
  # Time stamps, round trips and response times differ from run to run; COMn's device on
  # Linux is its pty, on Windows COMn itself; profiles.ini is in each system's own folder.
  sed -i -E -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+(Z|[+-][0-9:]+)?/TIME/g' \
    -e 's/"elapsed_ms":[0-9]+/"elapsed_ms":N/g' -e 's/"response_ms":[0-9.]+/"response_ms":N/g' \
    -e 's/[0-9]+\.[0-9] ms/N ms/g' -e 's/suggested --wait [0-9]+/suggested --wait N/g' \
    -e "s#$(cat "$work/com1.pty")\b#COM1#g; s#$(cat "$work/com2.pty")\b#COM2#g" \
    -e "s#$work/config/ravelin/profiles\.ini#PROFILES#g" \
    -e 's#C:\\users\\[^\\]+\\AppData\\Roaming\\Ravelin\\profiles\.ini#PROFILES#g' "$work/out" "$work/err"
}

make_prefix() {
  export DISPLAY=
  wine_prefix "$work"
  wine_map_ports "COM1=$(cat "$work/com1.pty")" "COM2=$(cat "$work/com2.pty")"
  "$server" -p # stays up between the rows: each row's start is then quick
}

run_rows_inside() {
  wine=$1
  local start ready failures=0 rows=0 name args frames want got_linux got_windows
  start=$EPOCHREALTIME
  make_prefix
  mkdir -p "$work/cwd"
  cd "$work/cwd" # both sides write a --journal FILE of the rows here
  ready=$EPOCHREALTIME
  while IFS='|' read -r name args frames want; do
    name=$(trim "$name")
    { [ -z "$name" ] || [ "${name:0:1}" = "#" ]; } && continue
    frames=$(trim "$frames")
    want=$(trim "$want")
    rows=$((rows + 1))
    read -ra words <<<"$args"
    local log=$work/com1.log
    [[ " $args " = *" COM2 "* ]] && log=$work/com2.log
    local before
    before=$(wc -l <"$log")
    run_side linux "${words[@]}"
    got_linux=$(frames_after "$log" "$before")
    cp "$work/out" "$work/linux.out"; cp "$work/err" "$work/linux.err"; local linux_code=$code
    before=$(wc -l <"$log")
    run_side windows "${words[@]}"
    got_windows=$(frames_after "$log" "$before")
    local row_ok=1
    [ "$got_linux" = "$frames" ] || { echo "FAILED $name: Linux sent [$got_linux], want [$frames]"; row_ok=0; }
    [ "$got_windows" = "$frames" ] || { echo "FAILED $name: Windows sent [$got_windows], want [$frames]"; row_ok=0; }
    [ "$linux_code" = "$want" ] || { echo "FAILED $name: Linux exit $linux_code, want $want"; row_ok=0; }
    [ "$code" = "$want" ] || { echo "FAILED $name: Windows exit $code, want $want"; row_ok=0; }
    if ! diff -u --label "linux stdout" --label "windows stdout" "$work/linux.out" "$work/out"; then row_ok=0; fi
    if ! diff -u --label "linux stderr" --label "windows stderr" "$work/linux.err" "$work/err"; then row_ok=0; fi
    if [ "$row_ok" = 1 ]; then
      echo "ok $name: exit $code, $(head -c 60 "$work/out" | head -n 1)"
    else
      failures=$((failures + 1))
    fi
  done <"$here/cli_cases.txt"
  check_journal || failures=$((failures + 1))
  check_named_journal || failures=$((failures + 1))
  check_list_ports || failures=$((failures + 1))
  check_help || failures=$((failures + 1))
  awk -v a="$start" -v b="$ready" -v c="$EPOCHREALTIME" -v n="$rows" \
    'BEGIN {printf "timing: prefix made and COM1, COM2 mapped in %.1f s, %d rows on both systems in %.1f s\n", b - a, n, c - b}'
  echo "$failures of $rows rows failed"
  [ "$failures" = 0 ]
}

# The .exe prints the Windows help (the texts of both systems are checked line by line in the
# cli tests): Windows' journal folder, ports and Ctrl+C, nothing of Linux, 80 columns at most.
check_help() {
  local status=0 word wide
  "$wine" "$exe" --help >"$work/help.out" 2>"$work/help.err" </dev/null || status=$?
  if [ "$status" != 0 ]; then
    echo "FAILED --help: exit $status: $(cat "$work/help.err")"
    return 1
  fi
  for word in '%LOCALAPPDATA%\Ravelin\journal-' "the system's COMn" 'Ctrl+C'; do
    grep -qF -- "$word" "$work/help.out" || { echo "FAILED --help: no $word"; status=1; }
  done
  for word in XDG_STATE_HOME XDG_CONFIG_HOME SIGTERM RAVELIN_COMn /dev/; do
    ! grep -qF -- "$word" "$work/help.out" || { echo "FAILED --help: names $word"; status=1; }
  done
  wide=$(LC_ALL=C.UTF-8 awk 'length($0) > 80' "$work/help.out")
  [ -z "$wide" ] || { echo "FAILED --help: wider than 80 columns: $wide"; status=1; }
  [ "$status" = 0 ] && echo "help: the Windows text, $(wc -l <"$work/help.out") lines of 80 columns at most"
  return "$status"
}

# The Windows side wrote its journal where Windows keeps a user's program state, one line per
# transaction as the Linux side did.
check_journal() {
  local folder linux_lines windows_lines
  folder=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/AppData/Local/Ravelin' | head -n 1)
  if [ -z "$folder" ]; then
    echo "FAILED journal: no folder Ravelin in %LOCALAPPDATA% of the prefix"
    return 1
  fi
  linux_lines=$(cat "$work/state/ravelin/"* 2>/dev/null | wc -l)
  windows_lines=$(cat "$folder/"* | wc -l)
  echo "journal: ${folder#"$WINEPREFIX/"}: $windows_lines lines (Linux: $linux_lines)"
  [ "$windows_lines" -gt 0 ] && [ "$windows_lines" = "$linux_lines" ]
}

# --journal with a name beyond ASCII: both sides wrote to the one file of that name (the
# Windows side through its wide command line), and nothing else.
check_named_journal() {
  local name=jöurnal-ü.jsonl files lines
  files=$(ls -A "$work/cwd")
  lines=$(wc -l <"$work/cwd/$name" 2>/dev/null || echo 0)
  echo "named journal: $(echo "$files" | paste -sd' ' -), $lines lines"
  if [ "$files" != "$name" ] || [ "$lines" = 0 ] || [ $((lines % 2)) != 0 ]; then
    echo "FAILED named journal: want only $name, with as many lines from each side"
    return 1
  fi
}

# list-ports names the system's serial ports as the Linux one its own: COM1..COM6 always,
# past them only what the system lists; each with the console's tooltip. The system's list is
# replaced by one of the test's (wine's has COM1, COM2 and a COM name for each /dev/ttyS*).
check_list_ports() {
  local tab=$'\t' status=0
  list_serial_ports "$wine" '\Device\Serial0=COM1' '\Device\VCP0=COM12' '\Device\VCP1=COM3' &&
    add_port_device "$wine" 0000 COM3 "USB Serial Port (COM3)" FTDI || {
    echo "FAILED list-ports: the system's port list could not be written"
    return 1
  }
  printf '%s\n' "COM1${tab}COM1${tab}COM1: serial port \\Device\\Serial0" \
    "COM2${tab}-${tab}COM2: not among the system's serial ports" \
    "COM3${tab}COM3${tab}COM3: serial port \\Device\\VCP1 (FTDI USB Serial Port (COM3))" \
    "COM4${tab}-${tab}COM4: not among the system's serial ports" \
    "COM5${tab}-${tab}COM5: not among the system's serial ports" \
    "COM6${tab}-${tab}COM6: not among the system's serial ports" \
    "COM12${tab}COM12${tab}COM12: serial port \\Device\\VCP0" >"$work/ports.want"
  "$wine" "$exe" list-ports >"$work/ports.out" 2>"$work/ports.err" </dev/null || status=$?
  if [ "$status" != 0 ] || ! diff -u --label want --label list-ports "$work/ports.want" "$work/ports.out"; then
    echo "FAILED list-ports: exit $status"
    cat "$work/ports.err"
    return 1
  fi
  "$wine" "$exe" --json list-ports >"$work/ports.json" 2>"$work/ports.err" </dev/null || status=$?
  if [ "$status" != 0 ] || ! grep -qF '"port":"COM2","device":"","why":"COM2: not among' "$work/ports.json" ||
    ! grep -qF '"port":"COM12","device":"COM12","why":"COM12: serial port \\Device\\VCP0"' "$work/ports.json"; then
    echo "FAILED list-ports --json: exit $status"
    cat "$work/ports.json" "$work/ports.err"
    return 1
  fi
  echo "ok list-ports: $(wc -l <"$work/ports.out") ports, COM3 named by its device"
}
