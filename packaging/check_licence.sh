#!/usr/bin/env bash
# One licence everywhere: GPL-3.0-or-later in COPYING (the licence's text), the Debian
# copyright file, the AppStream metadata and the README. Usage: check_licence.sh SOURCE_DIR
set -euo pipefail
src=${1:?usage: check_licence.sh SOURCE_DIR}
failures=0
# file, what it must hold (a grep pattern)
expect() {
  grep -q -- "$2" "$src/$1" 2>/dev/null && return
  echo "FAIL: $1 does not hold \"$2\"" >&2
  failures=$((failures + 1))
}
expect COPYING "^ *GNU GENERAL PUBLIC LICENSE$"
expect COPYING "^ *Version 3, 29 June 2007$"
# The licence forbids changing its text: COPYING is Debian's copy, byte for byte.
gpl3=/usr/share/common-licenses/GPL-3
if [ -f "$gpl3" ] && ! cmp -s "$gpl3" "$src/COPYING"; then
  echo "FAIL: COPYING differs from $gpl3; the licence's text must stand as it is" >&2
  cmp "$gpl3" "$src/COPYING" >&2 || true
  failures=$((failures + 1))
fi
expect packaging/debian/copyright "^License: GPL-3+$"
expect packaging/debian/copyright "/usr/share/common-licenses/GPL-3"
expect packaging/example.c_seed_432a3496.ravelin.metainfo.xml \
  "<project_license>GPL-3.0-or-later</project_license>"
expect README.md "(GPL-3.0-or-later)"
expect README.md "](COPYING)"
[ "$failures" -eq 0 ] && echo "GPL-3.0-or-later throughout"
exit "$failures"
