#!/usr/bin/env bash
# The udev rule gives the desktop user USB serial adapters and sets FTDI adapters' latency
# timer, and nothing else: two rules match the tty subsystem and ttyUSB or ttyACM and only add
# the uaccess tag (no MODE, GROUP, OWNER or RUN that would widen access for everyone), and one
# matches ftdi_sio's usb-serial devices and only writes latency_timer as 1.
set -euo pipefail
rules=$1
status=0
uaccess=0
latency=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  if [[ "$line" =~ ^SUBSYSTEM==\"tty\",\ KERNEL==\"tty(USB|ACM)\[0-9\]\*\",\ TAG\+=\"uaccess\"$ ]]; then
    uaccess=$((uaccess + 1))
  elif [[ "$line" == 'SUBSYSTEM=="usb-serial", DRIVER=="ftdi_sio", ATTR{latency_timer}="1"' ]]; then
    latency=$((latency + 1))
  else
    echo "neither a uaccess rule for ttyUSB/ttyACM alone nor the FTDI latency rule: $line"
    status=1
  fi
done <"$rules"
if [ "$uaccess" -ne 2 ]; then
  echo "expected the two uaccess rules (ttyUSB, ttyACM), found $uaccess"
  status=1
fi
if [ "$latency" -ne 1 ]; then
  echo "expected the one FTDI latency rule, found $latency"
  status=1
fi
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rules" || status=1
fi
exit $status
