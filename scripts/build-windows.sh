#!/usr/bin/env bash
# Builds Ravelin for 64-bit Windows with MinGW-w64 and packs ravelin-VERSION-windows-x64.zip:
# the programs (ravelin-cli.exe, and ravelin.exe where this tree builds it), README.md, COPYING
# and the documents they link to (packaging/windows/stage.sh). The programs are linked
# statically; the zip is refused when one of them needs a DLL that Windows does not have, or
# when a relative link of its documents, unpacked, leads to no file in it
# (packaging/doc_links.sh). Where makensis is installed, also the installer of the same
# files, ravelin-VERSION-windows-x64-setup.exe (packaging/windows/ravelin.nsi); deps.sh --windows
# installs it.
# Usage: scripts/build-windows.sh [build-dir]   (default build/windows; JOBS: parallel jobs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build/windows}")
"$root/scripts/deps.sh" --windows

cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DRAVELIN_WITH_QT=OFF -DRAVELIN_BUILD_TESTS=OFF \
  -DRAVELIN_BUILD_BENCH=OFF -DRAVELIN_WERROR=ON
rm -f "$dir"/bin/*.exe # only what this build makes goes into the zip
cmake --build "$dir" -j "${JOBS:-$(nproc)}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name=ravelin-$version-windows-x64
programs=()
for program in ravelin.exe ravelin-cli.exe; do
  [ -f "$dir/bin/$program" ] && programs+=("$dir/bin/$program")
done
"$root/tests/windows/imports_check.sh" "${programs[@]}"

stage=$dir/zip/$name
rm -rf "$dir/zip" "$dir/$name.zip"
"$root/packaging/windows/stage.sh" "$root" "$dir" "$stage" "$dir/installer-docs.nsh" "${programs[@]}"
# The same tree gives the same zip: every entry dated by the last commit, or 2000-01-01.
stamp=$(git -C "$root" log -1 --format=%cI 2>/dev/null || echo 2000-01-01T00:00:00Z)
find "$dir/zip" -exec touch -d "$stamp" {} +
(cd "$dir/zip" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -X -q "$dir/$name.zip" -@)
echo "$dir/$name.zip:"
unzip -l "$dir/$name.zip"
# Unpacked, every relative link of its documents leads to a file in it.
rm -rf "$dir/unzipped"
unzip -q "$dir/$name.zip" -d "$dir/unzipped"
"$root/packaging/doc_links.sh" "$dir/unzipped/$name" || { rm -f "$dir/$name.zip"; exit 1; }
rm -rf "$dir/unzipped"

# The installer beside the zip, from the same files, where makensis (package nsis) is there.
rm -f "$dir/$name-setup.exe"
if command -v makensis >/dev/null; then
  "$root/res/windows/make_resources.sh" "$root" "$dir/installer" "$version" # its icon
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DDOCS="$dir/installer-docs.nsh" \
    -DICON="$dir/installer/ravelin.ico" -DOUTFILE="$dir/$name-setup.exe" "$root/packaging/windows/ravelin.nsi"
  echo "$dir/$name-setup.exe ($(stat -c %s "$dir/$name-setup.exe") bytes)"
else
  echo "no installer: makensis is not installed (package nsis)"
fi
