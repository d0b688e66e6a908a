#!/usr/bin/env bash
# Fails when a source of the window-system-neutral parts names Qt: a Qt header, Q_OBJECT, a
# Qt class or Qt:: (comments count too, so a Qt type cannot hide in one). The first argument
# is a Qt source, which must be found naming Qt, so that the pattern is known to catch it.
# Usage: no_qt_in_sources.sh QT_SOURCE NEUTRAL_SOURCE...
set -euo pipefail
pattern='#[[:space:]]*include[[:space:]]*[<"]Q|\bQ_OBJECT\b|\bQ[A-Z][a-z][A-Za-z]*\b|\bQt::|\bq(App|GuiApp|Debug|Warning|Environment[A-Za-z]*)\b'
control=$1
shift
if ! grep -qE "$pattern" "$control"; then
  echo "the pattern finds nothing in $control, which uses Qt" >&2
  exit 1
fi
status=0
for source in "$@"; do
  hits=$(grep -nE "$pattern" "$source" || true)
  if [ -n "$hits" ]; then
    sed "s|^|$source:|" <<<"$hits"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "no Qt in $# sources"
exit "$status"
