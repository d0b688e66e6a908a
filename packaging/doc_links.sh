#!/usr/bin/env bash
# Follows every relative link of every Markdown document under FOLDER (an installed tree, the
# unpacked Windows zip, the installed Windows folder): each must lead to a file under it, and a
# link to a section (doc.md#section, or #section within the same document) to a heading of
# that document, named as GitHub names its anchors. Exit status: the number of broken links.
# Usage: doc_links.sh FOLDER
set -euo pipefail
top=$(realpath "${1:?usage: doc_links.sh FOLDER}")

# The anchors of a document's headings outside code blocks: lower case, punctuation dropped,
# blanks as hyphens.
anchors() {
  awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr '[:upper:]' '[:lower:]' | LC_ALL=C sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

failures=0
checked=0
documents=0
while IFS= read -r doc; do
  documents=$((documents + 1))
  while IFS= read -r target; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    checked=$((checked + 1))
    file=${target%%#*}
    linked=$doc
    [ -n "$file" ] && linked=$(realpath -m "$(dirname "$doc")/$file")
    if [ ! -e "$linked" ] || [ "${linked#"$top"/}" = "$linked" ]; then
      echo "FAIL: ${doc#"$top"/} links $target, which is not shipped" >&2
      failures=$((failures + 1))
      continue
    fi
    case $target in *'#'*) ;; *) continue ;; esac
    anchors "$linked" | grep -qxF "${target#*#}" && continue
    echo "FAIL: ${doc#"$top"/} links $target, but ${linked#"$top"/} has no such section" >&2
    failures=$((failures + 1))
  done < <(grep -o '](\([^)]*\))' "$doc" | sed 's/^](\(.*\))$/\1/')
done < <(find "$top" -name '*.md')
echo "$documents documents, $checked links checked, $failures broken"
[ "$documents" -gt 0 ] || { echo "FAIL: no Markdown document under $top" >&2; exit 1; }
exit "$failures"
