#!/usr/bin/env bash
# Installs the built tree into a folder of its own and follows every relative link of every
# installed Markdown document: each must lead to an installed file (a link into the same
# document, #section, is not followed). Usage: check_doc_links.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_doc_links.sh BUILD_DIR}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 ||
  { cat "$dest.log" >&2; rm -f "$dest.log"; exit 1; }
rm -f "$dest.log"
failures=0
checked=0
while IFS= read -r doc; do
  while IFS= read -r target; do
    case $target in http://* | https://* | mailto:* | '#'*) continue ;; esac
    checked=$((checked + 1))
    [ -e "$(dirname "$doc")/${target%%#*}" ] && continue
    echo "FAIL: ${doc#"$dest"} links $target, which is not installed" >&2
    failures=$((failures + 1))
  done < <(grep -o '](\([^)]*\))' "$doc" | sed 's/^](\(.*\))$/\1/')
done < <(find "$dest" -name '*.md')
echo "$checked links checked, $failures broken"
exit "$failures"
