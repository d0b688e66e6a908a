#!/bin/sh
# The manual pages render without a warning from man, the ravelin-cli page names every
# command and option its --help shows, and the ravelin page every option the console's
# --help shows. Usage: check_man_pages.sh MAN_DIR RAVELIN_CLI [RAVELIN]
set -eu
dir=$1
cli=$2
console=${3:-}
status=0
for page in "$dir"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$dir/ravelin-cli.1" 2>/dev/null)
for word in $("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\).*/\1/p; s/^ *\(-[a-z]\), \(--[a-z-]*\).*/\1 \2/p; s/^ *\(--[a-z-]*\).*/\1/p'); do
  case $text in
    *"$word"*) ;;
    *) echo "ravelin-cli.1 does not name $word"; status=1 ;;
  esac
done
if [ -n "$console" ]; then
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$dir/ravelin.1" 2>/dev/null)
  for word in $("$console" --help | grep -oE -- '(^| |\[)--?[a-z][a-z0-9-]*' | tr -d ' ['); do
    case $text in
      *"$word"*) ;;
      *) echo "ravelin.1 does not name $word"; status=1 ;;
    esac
  done
fi
exit $status
