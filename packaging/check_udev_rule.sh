#!/usr/bin/env bash
# The udev rule gives the desktop user USB serial adapters and nothing else: every rule
# matches the tty subsystem and ttyUSB or ttyACM, and only adds the uaccess tag (no MODE,
# GROUP, OWNER or RUN that would widen access for everyone).
set -euo pipefail
rules=$1
status=0
count=0
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  count=$((count + 1))
  if ! [[ "$line" =~ ^SUBSYSTEM==\"tty\",\ KERNEL==\"tty(USB|ACM)\[0-9\]\*\",\ TAG\+=\"uaccess\"$ ]]; then
    echo "not a uaccess rule for ttyUSB/ttyACM alone: $line"
    status=1
  fi
done <"$rules"
if [ "$count" -ne 2 ]; then
  echo "expected the two rules (ttyUSB, ttyACM), found $count"
  status=1
fi
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$rules" || status=1
fi
exit $status
