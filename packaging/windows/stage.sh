#!/usr/bin/env bash
# What the Windows zip and the installer ship, put in one folder: the programs given, and
# README.md, COPYING and the documents they link to at the same places as in the tree, the
# ones the Debian package installs (the build's list, packaging/shipped_docs.txt in its
# folder), so that every relative link among them leads to a shipped file. Also the
# installer's lines for those documents, NSIS_INCLUDE: the macros DOCS_INSTALL and
# DOCS_UNINSTALL, each file by its name (packaging/windows/ravelin.nsi includes it).
# Usage: stage.sh <source-dir> <build-dir> <stage-dir> <nsis-include> <program>...
set -euo pipefail
src=$1
build=$2
stage=$3
nsh=$4
shift 4
list=$build/packaging/shipped_docs.txt
[ -s "$list" ] || { echo "stage.sh: no list of documents: $list (configure $build)" >&2; exit 1; }
mkdir -p "$stage"
cp "$@" "$stage/"
mapfile -t docs < <(LC_ALL=C sort "$list")
for doc in "${docs[@]}"; do
  mkdir -p "$stage/$(dirname "$doc")"
  cp "$src/$doc" "$stage/$doc"
done

windows() { printf '%s' "${1//\//\\}"; }
# Every folder of the documents and the folders above it, the deepest first.
folders() {
  for doc in "${docs[@]}"; do
    dir=$(dirname "$doc")
    while [ "$dir" != . ]; do
      echo "$dir"
      dir=$(dirname "$dir")
    done
  done | awk -F/ '{ print NF "\t" $0 }' | LC_ALL=C sort -u | LC_ALL=C sort -t"$(printf '\t')" -k1,1nr -k2 | cut -f2
}
{
  echo '; The documents stage.sh shipped beside the programs, made by it.'
  echo '!macro DOCS_INSTALL'
  last=.
  for doc in "${docs[@]}"; do
    dir=$(dirname "$doc")
    if [ "$dir" != "$last" ]; then
      [ "$dir" = . ] && echo '  SetOutPath "$INSTDIR"' || echo "  SetOutPath \"\$INSTDIR\\$(windows "$dir")\""
      last=$dir
    fi
    echo "  File \"\${STAGE}\\$(windows "$doc")\""
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro DOCS_UNINSTALL'
  for doc in "${docs[@]}"; do
    echo "  Delete \"\$INSTDIR\\$(windows "$doc")\""
  done
  folders | while IFS= read -r dir; do
    echo "  RMDir \"\$INSTDIR\\$(windows "$dir")\""
  done
  echo '!macroend'
} >"$nsh"
