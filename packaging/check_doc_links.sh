#!/usr/bin/env bash
# Installs the built tree into a folder of its own and follows every relative link of every
# installed Markdown document (packaging/doc_links.sh). Usage: check_doc_links.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check_doc_links.sh BUILD_DIR}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 ||
  { cat "$dest.log" >&2; rm -f "$dest.log"; exit 1; }
rm -f "$dest.log"
status=0
"$(dirname "$0")/doc_links.sh" "$dest" || status=$?
exit "$status"
