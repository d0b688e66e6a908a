#!/usr/bin/env bash
# A package build (tests and benchmarks off, as the README's Install section configures it)
# makes exactly the programs the package ships, and no test or developer tool.
# Configured only, through CMake's file API; nothing is built.
# Usage: check_package_build.sh SOURCE_DIR EXPECTED_PROGRAM...
set -euo pipefail
src=${1:?usage: check_package_build.sh SOURCE_DIR EXPECTED_PROGRAM...}
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/.cmake/api/v1/query"
touch "$dir/.cmake/api/v1/query/codemodel-v2"
if ! cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DRAVELIN_BUILD_TESTS=OFF \
     -DRAVELIN_BUILD_BENCH=OFF >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  exit 1
fi
made=$(python3 - "$dir/.cmake/api/v1/reply" <<'PY'
import glob, json, os, sys
reply = sys.argv[1]
index = json.load(open(sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]))
model = index["reply"]["codemodel-v2"]["jsonFile"]
names = set()
for configuration in json.load(open(os.path.join(reply, model)))["configurations"]:
    for target in configuration["targets"]:
        detail = json.load(open(os.path.join(reply, target["jsonFile"])))
        if detail["type"] == "EXECUTABLE":
            names.add(detail["name"])
print("\n".join(sorted(names)))
PY
)
expected=$(printf '%s\n' "$@" | sort)
if [ "$made" != "$expected" ]; then
  echo "a package build makes these programs:" $made >&2
  echo "the package ships:" $expected >&2
  exit 1
fi
echo "a package build makes only what the package ships:" $made
