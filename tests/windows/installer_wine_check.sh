#!/usr/bin/env bash
# The NSIS installer under wine: made with makensis from packaging/windows/ravelin.nsi over the
# programs of the cross build and the documents staged beside them as the zip ships them
# (packaging/windows/stage.sh), run silently in a prefix of the test's own (inside the mount
# namespace of tests/platform/wine_sandbox.sh), then its uninstaller. The files, the Start
# menu entries and the installed-programs entry (with its publisher, icon and size) must be
# there after the one and gone after the other, every relative link of the installed README
# and documents must lead to an installed file (packaging/doc_links.sh), and the journal's
# folder must stay; the installer carries the program's icon. On a display (x_session.py gives
# one) it is installed once more through its pages, and its last page's "Run Ravelin" starts
# the program. Skips (77) where makensis or wine is missing.
# Usage: installer_wine_check.sh <source-dir> <work-dir> <folder with ravelin-cli.exe> <version>
set -euo pipefail
src=$1
work=$2
bin=$3
version=$4
. "$src/tests/platform/wine_check.sh"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ravelin'

# Inside the namespace: install, look, uninstall, look again.
if [ "${5:-}" = --inside ]; then
  wine=$6
  display=${DISPLAY:-}
  export DISPLAY=
  wine_prefix "$work" -p
  failures=0
  fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
  }
  # A value of the installed-programs entry, as reg query prints it.
  entry() {
    "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
  }
  # What the system's list of installed programs shows beside the name: the publisher, the
  # icon (the program's, whose file must be there) and the size of what was installed.
  check_entry() {
    local publisher icon file size want
    publisher=$(entry Publisher)
    [ "$publisher" = Ravelin ] || fail "the entry's Publisher: '$publisher'"
    icon=$(entry DisplayIcon)
    file=${icon%,0}
    file=${file//\"/}
    if [ -f "$bin/ravelin.exe" ]; then
      [ "${file##*\\}" = ravelin.exe ] || fail "the entry's DisplayIcon is not ravelin.exe's: $icon"
    fi
    [ "$icon" != "$file" ] && [ -f "$("$wine" winepath -u "$file" 2>/dev/null)" ] ||
      fail "the entry's DisplayIcon names no installed file: '$icon'"
    size=$(entry EstimatedSize)
    want=$(($(find "$installed" -type f -exec cat {} + | wc -c) / 1024))
    [ -n "$size" ] && [ $((size)) -ge $((want - 1)) ] && [ $((size)) -le $((want + 1)) ] ||
      fail "the entry's EstimatedSize: '$size', the files take $want KiB"
    echo "entry: Publisher $publisher, DisplayIcon $icon, EstimatedSize $((size)) KiB"
  }
  # Installed again through its pages on the display, as a user does: the last page's "Run
  # Ravelin" must start the program (installer_drive.exe).
  drive_pages() {
    if [ ! -f "$bin/ravelin.exe" ]; then
      echo "no ravelin.exe in this build: no \"Run Ravelin\" to offer"
      return
    fi
    if [ -z "$display" ]; then
      echo "no display: the installer's pages not driven (run through x_session.py)"
      return
    fi
    "$server" -k 2>/dev/null || true # wine started without a display: again with one
    "$server" -w
    DISPLAY=$display timeout -k 5 240 "$wine" "$work/ravelin-setup.exe" >"$work/pages.log" 2>&1 &
    local setup=$! status=0
    DISPLAY=$display timeout -k 5 120 "$wine" "$work/installer_drive.exe" "Ravelin $version Setup" \
      >"$work/drive.out" 2>"$work/drive.err" || status=$?
    tr -d '\r' <"$work/drive.out"
    wait "$setup" || fail "the installer through its pages: exit $?"
    [ "$status" = 0 ] || fail "the installer's pages (exit $status)"
    [ -f "$installed/ravelin.exe" ] || fail "not installed through the pages: ravelin.exe"
  }
  user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
  installed="$user/AppData/Local/Programs/Ravelin"
  menu="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Ravelin"
  journal="$user/AppData/Local/Ravelin"
  mkdir -p "$journal"
  echo '{}' >"$journal/journal-2026-01-01.jsonl" # the user's data: no installer's business

  "$wine" "$work/ravelin-setup.exe" /S >"$work/install.log" 2>&1 || fail "the installer: exit $?"
  for file in ravelin-cli.exe README.md COPYING uninstall.exe; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
  done
  cmp -s "$bin/ravelin-cli.exe" "$installed/ravelin-cli.exe" || fail "ravelin-cli.exe differs"
  "$src/packaging/doc_links.sh" "$installed" || fail "links of the installed documents lead nowhere"
  for link in "Ravelin command line.lnk" "Uninstall Ravelin.lnk"; do
    [ -f "$menu/$link" ] || fail "no Start menu entry: $link"
  done
  out=$("$wine" "$installed/ravelin-cli.exe" --version 2>&1 </dev/null) || fail "the installed cli: exit $?"
  [ "$out" = "ravelin-cli $version" ] || fail "the installed cli says: $out"
  "$wine" reg query "$key" /v DisplayVersion >"$work/key.log" 2>&1 || fail "no installed-programs entry"
  grep -q "$version" "$work/key.log" || fail "the entry's version: $(cat "$work/key.log")"
  check_entry
  echo "installed: $(cd "$installed" && find . -type f | sed 's#^\./##' | LC_ALL=C sort | paste -sd' ' -)"
  echo "Start menu: $(ls "$menu" | paste -sd'|' -)"

  # The uninstaller runs from a copy of itself in the temporary folder, so that it can remove
  # itself too: wine returns at once, the folder goes when that copy is done.
  "$wine" "$installed/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller: exit $?"
  for _ in $(seq 1 300); do
    [ -e "$installed" ] || break
    sleep 0.1
  done
  [ ! -e "$installed" ] || fail "left in the install folder: $(cd "$installed" && find . | paste -sd' ' -)"
  [ ! -e "$menu" ] || fail "left in the Start menu: $(ls "$menu")"
  if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the installed-programs entry stays"; fi
  [ -f "$journal/journal-2026-01-01.jsonl" ] || fail "the journal went with the program"
  echo "uninstalled: install folder, Start menu folder and entry gone; the journal stays"
  drive_pages
  echo "$failures failure(s)"
  exit $((failures == 0 ? 0 : 1))
fi

makensis=$(command -v makensis || true)
if [ -z "$makensis" ]; then
  echo "SKIP: makensis is not installed (package nsis)"
  exit 77
fi
need_wine
need_sandbox

rm -rf "$work"
mkdir -p "$work/prefix-tmp"
trap wine_cleanup EXIT
programs=("$bin/ravelin-cli.exe")
[ -f "$bin/ravelin.exe" ] && programs+=("$bin/ravelin.exe")
"$src/packaging/windows/stage.sh" "$src" "$bin/.." "$work/stage" "$work/docs.nsh" "${programs[@]}"
"$src/res/windows/make_resources.sh" "$src" "$work/res" "$version" # the installer's icon
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)
"$cxx" -std=c++20 -Wall -Wextra -Werror -municode -static -o "$work/installer_drive.exe" \
  "$src/tests/windows/installer_drive.cpp"
"$makensis" -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$work/stage" -DDOCS="$work/docs.nsh" \
  -DICON="$work/res/ravelin.ico" -DOUTFILE="$work/ravelin-setup.exe" "$src/packaging/windows/ravelin.nsi"
# The installer and its uninstaller show the program's icon, not NSIS's: the icon file holds
# the PNG images whole, and so does each program's icon resource.
for image in "$src"/res/icons/ravelin-*.png; do
  python3 -c 'import sys; sys.exit(open(sys.argv[1], "rb").read() not in open(sys.argv[2], "rb").read())' \
    "$image" "$work/ravelin-setup.exe" || { echo "FAILED: the installer's icon is not ${image##*/}"; exit 1; }
done
echo "the installer's icon: $(ls "$src"/res/icons/ravelin-*.png | sed 's#.*/##' | paste -sd' ' -)"
"${sandbox[@]}" bash "$0" "$src" "$work" "$bin" "$version" --inside "$wine"
