#!/usr/bin/env bash
# Installs the built tree into a folder of its own and follows every relative link of every
# installed Markdown document: each must lead to an installed file, and a link to a section
# (doc.md#section, or #section within the same document) to a heading of that document, named
# as GitHub names its anchors. Usage: check_doc_links.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_doc_links.sh BUILD_DIR}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 ||
  { cat "$dest.log" >&2; rm -f "$dest.log"; exit 1; }
rm -f "$dest.log"

# The anchors of a document's headings outside code blocks: lower case, punctuation dropped,
# blanks as hyphens.
anchors() {
  awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | LC_ALL=C sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

failures=0
checked=0
while IFS= read -r doc; do
  while IFS= read -r target; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    file=${target%%#*}
    linked=$doc
    [ -n "$file" ] && linked=$(dirname "$doc")/$file
    if [ ! -e "$linked" ]; then
      echo "FAIL: ${doc#"$dest"} links $target, which is not installed" >&2
      failures=$((failures + 1))
      continue
    fi
    case $target in *'#'*) ;; *) continue ;; esac
    anchors "$linked" | grep -qxF "${target#*#}" && continue
    echo "FAIL: ${doc#"$dest"} links $target, but ${linked#"$dest"} has no such section" >&2
    failures=$((failures + 1))
  done < <(grep -o '](\([^)]*\))' "$doc" | sed 's/^](\(.*\))$/\1/')
done < <(find "$dest" -name '*.md')
echo "$checked links checked, $failures broken"
exit "$failures"
